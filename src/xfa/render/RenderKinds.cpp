/*
 * Defines the one shared empty field list and empty text.
 */
#include "xfa/render/RenderKinds.h"

#include "core/StringC.h"
#include "outdoc/BVField.h"

BVFieldList EmptyBVFieldList;
const StringC OPDFNIXs;
