// An independent writer and reader of the level collection and map progress streams, on the
// runtime's own BinaryFormatter. The classes are declared by the game's names; the assembly
// is built under a name of its own, so its streams carry a library name the game never writes.
//
//   Peer write-levels OUT.bin OUT.json   fixture collection with tutorials and the JSON it must dump as
//   Peer write-plain-levels OUT.bin OUT.json   the same levels with an empty list of tutorials
//   Peer write-map OUT.bin OUT.json      fixture progress file and its JSON
//   Peer read-levels IN.bin              prints the collection as JSON
//   Peer read-map IN.bin                 prints the progress as JSON
//   Peer make-bench OUT.bin              a 1,000-level collection of 9 x 9 boards
//   Peer bench IN.bin ROUNDS             times decode and encode of a collection

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public enum CellType { open, hole, ice, wood_box, wood_ice, cookie, blot }

[Serializable]
public class LevelSave {
    public int level_name;
    public bool hard_level;
    public CellType[,] field;
    public int[,] elements;
    public int max_types;
    public int goal_score;
    public int goal_ices;
    public int goal_cherrys;
    public int goal_apples;
    public int goal_pink;
    public int goal_violet;
    public int goal_red;
    public int goal_orange;
    public int goal_cyan;
    public int goal_blue;
    public int steps;
    public int one_star_score;
    public int two_star_score;
    public int three_star_score;
}

[Serializable]
public class GridPos {
    public int x;
    public int y;
}

[Serializable]
public class TutorialMoves {
    public GridPos firs_element;
    public GridPos second_element;
    public List<GridPos> addetive_elements = new List<GridPos>();
}

[Serializable]
public class TutorialData {
    public int level;
    public List<TutorialMoves> moves = new List<TutorialMoves>();
}

// A collection written before tutorials were kept with the levels has no such member: it reads as none.
[Serializable]
public class AllLevels {
    public List<LevelSave> levels = new List<LevelSave>();
    [OptionalField]
    public List<TutorialData> tutorials = new List<TutorialData>();
}

[Serializable]
public class MapData {
    public int level_num;
    public int stars_count;
    public int score_count;
    public bool coins_drop;
}

[Serializable]
public class MapCoin {
    public int count;
    public float x_pos;
    public float y_pos;
}

[Serializable]
public class Map {
    public List<MapData> datas = new List<MapData>();
    public List<MapCoin> coins = new List<MapCoin>();
}

// Finds our classes by class name whatever library the stream names, as the game does.
sealed class ByClassName : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName.StartsWith("System.Collections.Generic.List`1[[")) {
            string inner = typeName.Substring("System.Collections.Generic.List`1[[".Length);
            string element = inner.Substring(0, inner.IndexOf(','));
            return typeof(List<>).MakeGenericType(Local(element));
        }
        Type local = Local(typeName);
        return local ?? Type.GetType(typeName + ", " + assemblyName);
    }

    static Type Local(string name) {
        return Assembly.GetExecutingAssembly().GetType(name);
    }
}

static class Peer {
    static BinaryFormatter Formatter() {
        var formatter = new BinaryFormatter();
        formatter.Binder = new ByClassName();
        return formatter;
    }

    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }
    static string B(bool v) { return v ? "true" : "false"; }

    static string Cell(GridPos p) { return "[" + p.x + "," + p.y + "]"; }

    // After the levels, only when there are any, as the game dumps them.
    static void TutorialsJson(List<TutorialData> tutorials, StringBuilder s) {
        if (tutorials == null || tutorials.Count == 0) return;
        s.Append(",\"tutorials\":[");
        for (int i = 0; i < tutorials.Count; ++i) {
            TutorialData t = tutorials[i];
            if (i > 0) s.Append(',');
            s.Append("{\"level\":").Append(t.level).Append(",\"moves\":[");
            for (int m = 0; m < t.moves.Count; ++m) {
                TutorialMoves move = t.moves[m];
                if (m > 0) s.Append(',');
                s.Append("{\"firs_element\":").Append(Cell(move.firs_element))
                    .Append(",\"second_element\":").Append(Cell(move.second_element))
                    .Append(",\"addetive_elements\":[");
                for (int c = 0; c < move.addetive_elements.Count; ++c) {
                    if (c > 0) s.Append(',');
                    s.Append(Cell(move.addetive_elements[c]));
                }
                s.Append("]}");
            }
            s.Append("]}");
        }
        s.Append(']');
    }

    static string LevelsJson(AllLevels all) {
        var s = new StringBuilder("{\"levels\":[");
        for (int i = 0; i < all.levels.Count; ++i) {
            LevelSave l = all.levels[i];
            if (i > 0) s.Append(',');
            s.Append("{\"level_name\":").Append(l.level_name).Append(",\"hard_level\":").Append(B(l.hard_level));
            s.Append(",\"field\":[");
            for (int x = 0; x < l.field.GetLength(0); ++x) {
                if (x > 0) s.Append(',');
                s.Append('[');
                for (int y = 0; y < l.field.GetLength(1); ++y) {
                    if (y > 0) s.Append(',');
                    s.Append((int)l.field[x, y]);
                }
                s.Append(']');
            }
            s.Append("],\"elements\":[");
            for (int x = 0; x < l.elements.GetLength(0); ++x) {
                if (x > 0) s.Append(',');
                s.Append('[');
                for (int y = 0; y < l.elements.GetLength(1); ++y) {
                    if (y > 0) s.Append(',');
                    s.Append(l.elements[x, y]);
                }
                s.Append(']');
            }
            s.Append("]");
            int[] rest = { l.max_types, l.goal_score, l.goal_ices, l.goal_cherrys, l.goal_apples, l.goal_pink,
                           l.goal_violet, l.goal_red, l.goal_orange, l.goal_cyan, l.goal_blue, l.steps,
                           l.one_star_score, l.two_star_score, l.three_star_score };
            string[] names = { "max_types", "goal_score", "goal_ices", "goal_cherrys", "goal_apples", "goal_pink",
                               "goal_violet", "goal_red", "goal_orange", "goal_cyan", "goal_blue", "steps",
                               "one_star_score", "two_star_score", "three_star_score" };
            for (int k = 0; k < rest.Length; ++k) s.Append(",\"").Append(names[k]).Append("\":").Append(rest[k]);
            s.Append('}');
        }
        s.Append(']');
        TutorialsJson(all.tutorials, s);
        return s.Append('}').ToString();
    }

    static string MapJson(Map map) {
        var s = new StringBuilder("{\"datas\":[");
        for (int i = 0; i < map.datas.Count; ++i) {
            MapData d = map.datas[i];
            if (i > 0) s.Append(',');
            s.Append("{\"level_num\":").Append(d.level_num).Append(",\"stars_count\":").Append(d.stars_count)
                .Append(",\"score_count\":").Append(d.score_count).Append(",\"coins_drop\":").Append(B(d.coins_drop))
                .Append('}');
        }
        s.Append("],\"coins\":[");
        for (int i = 0; i < map.coins.Count; ++i) {
            MapCoin c = map.coins[i];
            if (i > 0) s.Append(',');
            s.Append("{\"count\":").Append(c.count).Append(",\"x_pos\":").Append(F(c.x_pos)).Append(",\"y_pos\":")
                .Append(F(c.y_pos)).Append('}');
        }
        return s.Append("]}").ToString();
    }

    // Several levels on boards of different shapes, every cell type and element kind, and a list
    // whose capacity is larger than its size.
    // Two levels' forced moves: one of two moves, each with the rest of its line kept clear of the fog
    // (a list with room to spare), one of a single move that keeps nothing else clear.
    static List<TutorialData> FixtureTutorials() {
        var first = new TutorialData { level = 0 };
        first.moves.Add(new TutorialMoves {
            firs_element = new GridPos { x = 1, y = 0 },
            second_element = new GridPos { x = 2, y = 0 },
            addetive_elements = new List<GridPos>(4) { new GridPos { x = 0, y = 0 }, new GridPos { x = 3, y = 0 } } });
        first.moves.Add(new TutorialMoves {
            firs_element = new GridPos { x = 2, y = 4 },
            second_element = new GridPos { x = 2, y = 3 },
            addetive_elements = new List<GridPos> { new GridPos { x = 2, y = 2 } } });
        var second = new TutorialData { level = 2 };
        second.moves.Add(new TutorialMoves {
            firs_element = new GridPos { x = 8, y = 8 },
            second_element = new GridPos { x = 7, y = 8 } });
        return new List<TutorialData> { first, second };
    }

    static AllLevels FixtureLevels() {
        var all = new AllLevels();
        all.levels = new List<LevelSave>(8);
        int[][] shapes = { new[] { 3, 5 }, new[] { 7, 2 }, new[] { 9, 9 } };
        int[] codes = { 0, 1, 2, 3, 4, 5, 6, 99, 100, 101, 102, 103 };
        for (int n = 0; n < shapes.Length; ++n) {
            int w = shapes[n][0], h = shapes[n][1];
            var l = new LevelSave();
            l.level_name = 10 + n;
            l.hard_level = n == 1;
            l.field = new CellType[w, h];
            l.elements = new int[w, h];
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    l.field[x, y] = (CellType)((x * 3 + y + n) % 7);
                    l.elements[x, y] = codes[(x * 5 + y * 2 + n) % codes.Length];
                }
            l.max_types = 4 + n;
            l.goal_score = 1000 * n;
            l.goal_ices = n;
            l.goal_cherrys = 1;
            l.goal_apples = 2;
            l.goal_pink = 3; l.goal_violet = 4; l.goal_red = 5; l.goal_orange = 6; l.goal_cyan = 7; l.goal_blue = 8;
            l.steps = n == 2 ? 0 : 25 + n;
            l.one_star_score = 100 + n;
            l.two_star_score = 200 + n;
            l.three_star_score = -300 - n;
            all.levels.Add(l);
        }
        return all;
    }

    static Map FixtureMap() {
        var map = new Map();
        map.datas = new List<MapData>(4);
        for (int i = 0; i < 3; ++i)
            map.datas.Add(new MapData { level_num = i, stars_count = 3 - i, score_count = 1234 * i, coins_drop = i == 1 });
        map.coins.Add(new MapCoin { count = 15, x_pos = 1.5f, y_pos = -2.25f });
        map.coins.Add(new MapCoin { count = 5, x_pos = 0.1f, y_pos = 1e-3f });
        return map;
    }

    static AllLevels BenchLevels() {
        var all = new AllLevels();
        var random = new Random(7);
        for (int n = 0; n < 1000; ++n) {
            var l = new LevelSave();
            l.level_name = n;
            l.field = new CellType[9, 9];
            l.elements = new int[9, 9];
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    l.field[x, y] = (CellType)random.Next(0, 7);
                    l.elements[x, y] = random.Next(0, 7);
                }
            l.max_types = 5;
            l.goal_score = 5000;
            l.steps = 30;
            l.one_star_score = 1000;
            l.two_star_score = 2000;
            l.three_star_score = 3000;
            all.levels.Add(l);
        }
        return all;
    }

    static void Save(string path, object graph) {
        using (var file = File.Create(path)) Formatter().Serialize(file, graph);
    }

    static object Load(string path) {
        using (var file = File.OpenRead(path)) return Formatter().Deserialize(file);
    }

    static int Main(string[] args) {
        if (args.Length < 2) {
            Console.Error.WriteLine("usage: Peer write-levels|write-plain-levels|write-map|read-levels|read-map|make-bench|bench ...");
            return 2;
        }
        switch (args[0]) {
        case "write-levels":
        case "write-plain-levels": {
            AllLevels all = FixtureLevels();
            if (args[0] == "write-levels") all.tutorials = FixtureTutorials();
            Save(args[1], all);
            File.WriteAllText(args[2], LevelsJson(all));
            return 0;
        }
        case "write-map": {
            Map map = FixtureMap();
            Save(args[1], map);
            File.WriteAllText(args[2], MapJson(map));
            return 0;
        }
        case "read-levels":
            Console.WriteLine(LevelsJson((AllLevels)Load(args[1])));
            return 0;
        case "read-map":
            Console.WriteLine(MapJson((Map)Load(args[1])));
            return 0;
        case "make-bench":
            Save(args[1], BenchLevels());
            return 0;
        case "bench": {
            byte[] bytes = File.ReadAllBytes(args[1]);
            int rounds = int.Parse(args[2]);
            AllLevels all = null;
            var formatter = Formatter();
            using (var warm = new MemoryStream(bytes)) all = (AllLevels)formatter.Deserialize(warm);
            var clock = Stopwatch.StartNew();
            for (int i = 0; i < rounds; ++i)
                using (var stream = new MemoryStream(bytes)) all = (AllLevels)formatter.Deserialize(stream);
            double decode = clock.Elapsed.TotalMilliseconds / rounds;
            clock.Restart();
            for (int i = 0; i < rounds; ++i)
                using (var stream = new MemoryStream()) formatter.Serialize(stream, all);
            double encode = clock.Elapsed.TotalMilliseconds / rounds;
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
                "mono decode_ms={0:F3} encode_ms={1:F3} levels={2} bytes={3}", decode, encode, all.levels.Count,
                bytes.Length));
            return 0;
        }
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 2;
    }
}
