#pragma once
// Owns an open XML reading handle and closes it on every way out, a run's end thrown through the
// reader included.
#include <memory>

#include "core/XML_Parser.h"

struct XMLReadHandleCloser
{
    void operator()(cXML_ReadHandle* handle) const { cXML_CloseEstablishment(handle); }
};

using XMLReadHandleOwner = std::unique_ptr<cXML_ReadHandle, XMLReadHandleCloser>;
