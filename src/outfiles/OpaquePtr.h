#pragma once
// Ownership of objects whose type this folder knows only by name.
//
// An output file descriptor owns objects that other modules make: its PDF writer, its paper types
// and materials, pending header and trailer documents and its ticket. The descriptor's header only
// forward-declares their types, so it can neither delete nor copy them on its own. OpaquePtr is a
// std::unique_ptr whose deleter carries the two functions it needs; makeOpaque() picks them where
// the type is complete, so the module that makes an object hands it over with them.
#include <memory>
#include <stdexcept>
#include <type_traits>

template <class T> struct OpaqueOps
{
    void (*destroy)(T*) = nullptr;
    // Null when the object cannot be copied.
    T* (*clone)(const T&) = nullptr;

    void operator()(T* object) const { destroy(object); }
};

// Holds nothing, or an object handed over through makeOpaque().
template <class T> using OpaquePtr = std::unique_ptr<T, OpaqueOps<T>>;

template <class T> OpaquePtr<T> makeOpaque(std::unique_ptr<T> object)
{
    OpaqueOps<T> ops;
    ops.destroy = [](T* doomed) { delete doomed; };
    if constexpr (std::is_copy_constructible_v<T>)
        ops.clone = [](const T& original) { return new T(original); };
    return OpaquePtr<T>(object.release(), ops);
}

// A deep copy of what `source` holds; nothing stays nothing. Throws std::logic_error for an
// object of a type that cannot be copied.
template <class T> OpaquePtr<T> copyOpaque(const OpaquePtr<T>& source)
{
    if (!source)
        return OpaquePtr<T>();
    const OpaqueOps<T>& ops = source.get_deleter();
    if (ops.clone == nullptr)
        throw std::logic_error("an object held by an output file cannot be copied");
    return OpaquePtr<T>(ops.clone(*source), ops);
}
