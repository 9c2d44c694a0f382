# Shared by the tests that drive the real game window: a private X display (Xvfb), the game
# started in it with its own data folder, screenshots taken by the game itself, clicks with
# xdotool in the coordinates of the 1080 x 1920 canvas. Needs only bash, coreutils, Xvfb and xdotool.
#
# The including script sets TEATIME_BIN (the game) and SHOT_CHECK (teatime-shot-check), and
# SHOTS_DIR (where the screenshots are kept for a person to look at).

set -euo pipefail

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is not installed (scripts/install-deps installs it)" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/teatime-window.XXXXXX")
mkdir -p "$SHOTS_DIR"
xvfb_pid=""
game_pid=""
window=""

cleanup() {
    local status=$?
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -f "$work/game.log" ]; then
        echo "---- game output" >&2
        tail -n 40 "$work/game.log" >&2
    fi
    if [ "$status" -ne 0 ] && [ -f "$work/data/analytics.jsonl" ]; then
        echo "---- the last analytics events" >&2
        tail -n 8 "$work/data/analytics.jsonl" | grep -o '"event":"[^"]*"' >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Starts Xvfb on a display number it picks itself, so parallel tests never collide.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${1:-1080x1920x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

# Starts the game with a fresh data folder, sound going to a file, and waits for its window.
start_game() {
    mkdir -p "$work/data"
    TEATIME_DATA_DIR="$work/data" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
        "$TEATIME_BIN" --screenshot-on-signal "$work/shot.png" "$@" >"$work/game.log" 2>&1 &
    game_pid=$!
    find_window
    # SDL may make the window anew while it picks a renderer: the one to drive is there once the game has
    # drawn a frame (the id found first can vanish, and xdotool then fails with BadWindow). The game takes
    # the screenshot signal from before its window opens.
    frames_pass 1
    find_window
}

# Sets $window to the game's window. A search that meets a window being replaced fails (BadWindow) and is
# made again.
find_window() {
    local deadline=$((SECONDS + 30)) found=""
    until found=$(xdotool search --onlyvisible --name '^Teatime$' 2>/dev/null | head -n 1) && [ -n "$found" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "the game window did not appear within 30 seconds"
        sleep 0.1
    done
    window=$found
}

# Asks the game for a screenshot of its next frame into $work/shot.png and waits up to 60 seconds for it;
# fails with LATE when it does not come, with ENDED when the game has gone.
next_frame() {
    local late=$1 ended=$2 tries=0
    rm -f "$work/shot.png"
    kill -USR1 "$game_pid" || fail "the game is not running"
    until [ -f "$work/shot.png" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 1200 ] || fail "$late"
        kill -0 "$game_pid" 2>/dev/null || fail "$ended"
        sleep 0.05
    done
}

# Asks the game for a screenshot of its next frame and keeps it as $SHOTS_DIR/NAME.png.
shot() {
    local name=$1
    next_frame "no screenshot within 60 seconds" "the game ended while taking a screenshot"
    cp "$work/shot.png" "$SHOTS_DIR/$name.png"
}

# Checks a kept screenshot: check NAME CHECK... (see teatime-shot-check).
check() {
    local name=$1
    shift
    "$SHOT_CHECK" "$SHOTS_DIR/$name.png" "$@" || fail "screenshot $name"
}

# Takes screenshots until one passes the checks: shot_until SECONDS NAME CHECK... The last one is
# kept as $SHOTS_DIR/NAME.png; when none passes, the test fails with the checker's complaints.
shot_until() {
    local seconds=$1 name=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while true; do
        shot "$name"
        if "$SHOT_CHECK" "$SHOTS_DIR/$name.png" "$@" 2>"$work/check.log"; then
            return 0
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            cat "$work/check.log" >&2
            fail "screenshot $name never showed what was expected within $seconds seconds"
        fi
        sleep 0.25
    done
}

# Waiting on what the game says rather than on the clock: the machine may be loaded, so each wait has a
# deadline far beyond what an idle machine needs, and returns as soon as the game is there.

# Waits until the game's log has a line matching an extended regular expression:
# wait_log SECONDS REGEX [WHAT, for the failure message].
wait_log() {
    local seconds=$1 pattern=$2 what=${3:-the game never logged \"$2\"}
    local deadline=$((SECONDS + seconds))
    until grep -Eq -- "$pattern" "$work/game.log"; do
        kill -0 "$game_pid" 2>/dev/null || fail "$what (the game ended)"
        [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds seconds"
        sleep 0.1
    done
}

# How many lines of the game's log match an extended regular expression: log_count REGEX.
log_count() {
    local count
    count=$(grep -c -E -- "$1" "$work/game.log" 2>/dev/null) || true
    echo "${count:-0}"
}

# Taps a canvas point until the game logs one more line matching REGEX than it had before the first tap:
# tap_until_log SECONDS X Y REGEX [WHAT, for the failure message]. A tap the screen was not ready for is
# made again once the frames after it have shown that it was not taken. (The lines a test waits on come
# with --verbose.)
tap_until_log() {
    local seconds=$1 x=$2 y=$3 pattern=$4 what=${5:-the game never logged \"$4\"}
    local before deadline=$((SECONDS + $1))
    before=$(log_count "$pattern")
    while true; do
        click_canvas "$x" "$y"
        for _ in 1 2 3 4; do
            frames_pass 1
            [ "$(log_count "$pattern")" -le "$before" ] || return 0
        done
        [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds seconds"
    done
}

# How many analytics events the game has sent whose name matches an extended regular expression (the
# stand-in writes one JSON line each to the data folder as it is sent): event_count NAME, e.g.
# event_count 1G_AB_R (the hammer armed in the second level) or event_count '[0-9]+G_TBB_.*'.
event_count() {
    local count
    count=$(grep -c -E "\"event\":\"E($1)\"" "$work/data/analytics.jsonl" 2>/dev/null) || true
    echo "${count:-0}"
}

# Waits until the game has sent at least COUNT analytics events of a name: wait_event SECONDS NAME [COUNT].
wait_event() {
    local seconds=$1 name=$2 count=${3:-1}
    local deadline=$((SECONDS + seconds))
    until [ "$(event_count "$name")" -ge "$count" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it sent $name"
        [ "$SECONDS" -lt "$deadline" ] || fail "the game did not send $name ($count) within $seconds seconds"
        sleep 0.1
    done
}

# Waits until the saved profile holds a line KEY=VALUE (the game saves it at the end of the frame that
# changed it): wait_prefs SECONDS KEY=VALUE.
wait_prefs() {
    local seconds=$1 want=$2
    local deadline=$((SECONDS + seconds))
    until grep -qx -- "$want" "$work/data/prefs.txt" 2>/dev/null; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the profile held $want"
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the profile holds $(grep "^${want%%=*}=" "$work/data/prefs.txt"), not $want, after $seconds seconds"
        sleep 0.1
    done
}

# Returns once the game has finished frames that all began after this call: whatever input was sent
# before it (a press and a release take a frame each) has been handled. No screenshot is kept.
frames_pass() {
    local n=${1:-3}
    for _ in $(seq "$n"); do
        next_frame "the game drew no frame within 60 seconds" "the game ended"
    done
}

# Like shot_until, but says whether a screenshot passed instead of failing the test: a step that may need
# doing again (a press made before the screen answered) is retried while this says no.
shot_shows() {
    local seconds=$1 name=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until shot "$name" && "$SHOT_CHECK" "$SHOTS_DIR/$name.png" "$@" 2>"$work/check.log"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.25
    done
}

# Takes screenshots until two a few frames apart agree in a region: whatever moved there (a scroll gliding
# on) has come to rest. shot_still SECONDS NAME X Y W H FRAC, FRAC as for "same" (see teatime-shot-check).
shot_still() {
    local seconds=$1 name=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    shot "$name"
    while true; do
        cp "$SHOTS_DIR/$name.png" "$work/still.png"
        frames_pass 3
        shot "$name"
        if "$SHOT_CHECK" "$SHOTS_DIR/$name.png" same "$work/still.png" "$@" 2>"$work/check.log"; then
            return 0
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            cat "$work/check.log" >&2
            fail "screenshot $name never came to rest within $seconds seconds"
        fi
    done
}

# The window's size in its own pixels, as "W H".
window_size() {
    local WIDTH="" HEIGHT="" X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$WIDTH $HEIGHT"
}

# Converts a point of the 1080 x 1920 canvas into window pixels, through the letterbox.
canvas_to_window() {
    local cx=$1 cy=$2 w h
    read -r w h < <(window_size)
    if [ $((w * 1920)) -le $((h * 1080)) ]; then
        # Bars above and below: the width decides the scale.
        echo "$((cx * w / 1080)) $(((h - 1920 * w / 1080) / 2 + cy * w / 1080))"
    else
        echo "$(((w - 1080 * h / 1920) / 2 + cx * h / 1920)) $((cy * h / 1920))"
    fi
}

# Presses and releases the left button at a canvas point, holding it for a moment like a finger.
click_canvas() {
    local x y
    read -r x y < <(canvas_to_window "$1" "$2")
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

press_canvas() {
    local x y
    read -r x y < <(canvas_to_window "$1" "$2")
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.1
    xdotool mousedown 1
}

release() { xdotool mouseup 1; }

# A finger's swipe from one canvas point to another: press, slide there in a few steps, lift.
drag_canvas() {
    local x0 y0 x1 y1 step
    read -r x0 y0 < <(canvas_to_window "$1" "$2")
    read -r x1 y1 < <(canvas_to_window "$3" "$4")
    xdotool mousemove --window "$window" "$x0" "$y0"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    for step in 1 2 3 4; do
        xdotool mousemove --window "$window" $((x0 + (x1 - x0) * step / 4)) $((y0 + (y1 - y0) * step / 4))
        sleep 0.05
    done
    sleep 0.1
    xdotool mouseup 1
}

# True when the game has written any sound that is not silence.
sound_was_heard() {
    [ -f "$work/audio.raw" ] && [ "$(tr -d '\000' <"$work/audio.raw" | head -c 16 | wc -c)" -gt 0 ]
}

# Asks the game to quit as the desktop does and expects a clean exit.
quit_game() {
    kill -TERM "$game_pid"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game exited with status $status"
}
