#pragma once

// Weak references to scene objects and components. A handle reads as empty once the object it names has
// been disposed of, so code that keeps a reference across frames never touches freed memory.

#include <memory>
#include <type_traits>

namespace teatime {

// Base of everything a handle can point to: the token dies with the object and empties every handle.
class Lifetime {
  public:
    Lifetime() = default;
    virtual ~Lifetime() = default;

    // Made when first asked for: most elements and effects come and go without a handle ever naming them.
    const std::shared_ptr<char>& LifeToken() const {
        if (!token_) {
            token_ = std::make_shared<char>(0);
        }
        return token_;
    }

  protected:
    // A copy is a new thing: handles to the original never name it. A thing given another's value is a
    // new thing too: handles to what it was read as empty, as after its end.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) {
        ForgetHandles();
        return *this;
    }
    // Every handle to it reads as empty from now on, as after its end (for a thing made anew in place).
    void ForgetHandles() { token_.reset(); }

  private:
    mutable std::shared_ptr<char> token_;
};

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target) {
        static_assert(std::is_base_of_v<Lifetime, T>, "handles name scene objects and components");
        if (target != nullptr) {
            token_ = target->LifeToken();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    // The object, or null once it has been disposed of (or was never set).
    T* get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  private:
    T* target_ = nullptr;
    std::weak_ptr<char> token_;
};

class SceneObject;
using ObjectRef = Handle<SceneObject>;

} // namespace teatime
