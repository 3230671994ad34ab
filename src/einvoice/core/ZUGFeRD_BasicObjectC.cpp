#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

#include "einvoice/core/IZUGFeRD_Document.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

IBasicObject::~IBasicObject() = default;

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

int ZUGFeRD_BasicObjectC::redirectToRegistry(const ZUGFeRD_URLsC& path, const ListT<StringC>& values)
{
    if (document_ == nullptr)
        throw ZUGFeRD_ExceptionC(EInvoiceError::Internal);
    return document_->setBasicObjectParams(path[1].nameUpper.to_int(), path.surplus(), values);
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
