#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

#include "einvoice/core/IZUGFeRD_Document.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

IBasicObject::~IBasicObject() = default;

namespace {

// Set while the jump loop asks an element what it does with a number behind it: the element's own
// jump is only noted, and the loop takes it. The program fills the tree on one thread.
bool* g_jumpNoted = nullptr;

} // namespace

ZUGFeRD_BasicObjectC::ZUGFeRD_BasicObjectC(IZUGFeRD_Document* document) : document_(document) {}

ZUGFeRD_BasicObjectC::~ZUGFeRD_BasicObjectC()
{
    if (id_ >= 0 && document_ != nullptr)
        document_->forgetBasicObject(id_, this);
}

StringC ZUGFeRD_BasicObjectC::getName()
{
    return StringC(u"Error");
}

void ZUGFeRD_BasicObjectC::setPath(StringC parentPath, const StringC& name, int index)
{
    if (path_.is_null())
        path_ = BuildPath(parentPath, name, name, index);
}

void ZUGFeRD_BasicObjectC::fixPath(const StringC& parentPath, const char16_t* defaultName,
                                   const StringC& name, int index)
{
    if (path_.is_null())
        path_ = BuildPath(parentPath, StringC(defaultName), name, index);
}

int ZUGFeRD_BasicObjectC::registerOnce()
{
    if (id_ >= 0)
        return id_;
    if (document_ == nullptr)
        throw ZUGFeRD_ExceptionC(EInvoiceError::Internal);
    id_ = document_->addBasicObject(this);
    return id_;
}

void ZUGFeRD_BasicObjectC::refuseComponent(const ZUGFeRD_URLC& component) const
{
    throw ZUGFeRD_ExceptionC(EInvoiceError::UnknownComponent, component.nameUpper, path_);
}

// A run of numbers ("7.12.0.Name") jumps from element to element. Each jump would be one call
// deeper and one copy of the rest of the path more, so a path of many numbers from document data
// could exhaust the stack. The run is walked here in one loop instead: each element of the run is
// handed only its own number and the next one, which is all it looks at before it jumps (or
// refuses the number, as a plain leaf does); the element at the end of the run gets the real rest.
int ZUGFeRD_BasicObjectC::redirectToRegistry(const ZUGFeRD_URLsC& path, const ListT<StringC>& values)
{
    if (document_ == nullptr)
        throw ZUGFeRD_ExceptionC(EInvoiceError::Internal);
    if (g_jumpNoted != nullptr) {
        *g_jumpNoted = true;
        return id_;
    }
    int at = 1;
    while (at + 1 < path.count() && path[at + 1].nameUpper.is_number()) {
        bool jumped = false;
        g_jumpNoted = &jumped;
        try {
            document_->setBasicObjectParams(path[at].nameUpper.to_int(), path.slice(at, 2), values);
        } catch (...) {
            g_jumpNoted = nullptr;
            throw;
        }
        g_jumpNoted = nullptr;
        if (!jumped)
            break; // an element that keeps the number itself gets the whole rest below
        ++at;
    }
    return document_->setBasicObjectParams(path[at].nameUpper.to_int(), path.slice(at, path.count() - at),
                                           values);
}

StringC BuildPath(const StringC& parentPath, const StringC& defaultName, const StringC& name, int index)
{
    const StringC& taken = name.is_used() ? name : defaultName;
    StringC path = parentPath;
    if (taken.is_null())
        return path;
    path += u'.';
    path += taken;
    if (index >= 0) {
        path += u'[';
        path += StringC(index, 10);
        path += u']';
    }
    return path;
}

bool CompareTagName(const StringC& tagName, const StringC& name)
{
    if (name.contains(u':') || !tagName.contains(u':'))
        return tagName == name;
    const int colon = tagName.find(u':');
    const int next = tagName.find(u':', colon + 1);
    const int end = next < 0 ? tagName.length() : next;
    return tagName.view().substr(colon + 1, end - colon - 1) == name.view();
}
