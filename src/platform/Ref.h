#pragma once
// A reference to an object or component that may be destroyed while it is held.
// get() answers nullptr once the target is gone, so game code checks instead of crashing.

#include <memory>

namespace tg {

// It keeps the plain pointer next to the weak one: asking whether the target still lives is a
// plain read of its count, where lock() would bump the count up and down again on every get().
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
    /// From a raw pointer to a live object or component (one owned by a shared pointer).
    Ref(T* raw) {
        if (raw) {
            p_ = std::static_pointer_cast<T>(raw->shared_from_this());
            raw_ = raw;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.weak()), raw_(other.get()) {}

    T* get() const { return p_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !p_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    const std::weak_ptr<T>& weak() const { return p_; }
    void reset() {
        p_.reset();
        raw_ = nullptr;
    }

private:
    std::weak_ptr<T> p_;
    T* raw_ = nullptr;
};

} // namespace tg
