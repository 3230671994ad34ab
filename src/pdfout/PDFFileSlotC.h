#pragma once
// A cache that an output PDF file owns for a subsystem above it (the page rendering's fonts,
// images and colour profiles, the output document's attached files): the file keeps it alive as
// long as itself and deletes it with itself, without knowing its type. The subsystem that fills
// the slot creates its object on first use and finds it again by the same type; asking a filled
// slot for another type is a programming error and throws std::logic_error.
#include <memory>
#include <stdexcept>
#include <typeinfo>

class PDFFileSlotC
{
  public:
    PDFFileSlotC() = default;
    PDFFileSlotC(const PDFFileSlotC&) = delete;
    PDFFileSlotC& operator=(const PDFFileSlotC&) = delete;

    // The object of the slot, made (default-constructed) when the slot is empty.
    template <class T> T& use()
    {
        if (!object_) {
            object_ = Owner(new T(), &destroy<T>);
            type_ = &typeid(T);
        }
        return checked<T>();
    }
    // The object, or null when the slot is empty.
    template <class T> T* get() const { return object_ ? &checked<T>() : nullptr; }
    bool is_used() const { return object_ != nullptr; }
    void reset()
    {
        object_.reset();
        type_ = nullptr;
    }

  private:
    using Owner = std::unique_ptr<void, void (*)(void*)>;
    template <class T> static void destroy(void* object) { delete static_cast<T*>(object); }
    template <class T> T& checked() const
    {
        if (*type_ != typeid(T))
            throw std::logic_error("PDF file slot holds an object of another type");
        return *static_cast<T*>(object_.get());
    }

    Owner object_{nullptr, nullptr};
    const std::type_info* type_ = nullptr;
};
