#pragma once
// The barcode widget of a template: a <barcode> inside a field's <ui>, an <exObject> there that
// stands for a JetForm barcode, or a <barcode> prototype. It owns the barcode definition its
// attributes describe, which the barcode renderers draw the field's value with.
//
// Reading a barcode needs the barcode definitions and the BARCODES settings of the application ini
// file, which sit above this folder: the operations are defined in xfa/charts/XDesign_Barcode.cpp.
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;
class KVBarcodeDefinitionC;

class XDesign_Barcode
{
  public:
    XDesign_Barcode();
    // Reads the element, keeping a JetForm barcode's text in jetFormText.
    XDesign_Barcode(XML_Bit& element, ProtoPointerList& stack);
    // A copy holds a copy of the other's definition; id, extras and JetForm text start empty.
    XDesign_Barcode(const XDesign_Barcode& other);
    // Replaces the definition by a copy of the other's (or by none); id, extras and JetForm text stay.
    XDesign_Barcode& operator=(const XDesign_Barcode& other);
    ~XDesign_Barcode();

    // Reads a <barcode> or <exObject> element ("use" first, then its own attributes) and completes
    // the definition. Assigns the JetForm text (empty for other barcodes) to `text` and returns it.
    StringC& set(XML_Bit& element, ProtoPointerList& stack, StringC& text);
    // Reads the <extras> children of an element that follows the barcode inside its <ui>: such
    // elements belong to the ui, and the barcode takes nothing else from them.
    void addExtras(XML_Bit& element, ProtoPointerList& stack);
    // Copies the definition of the barcode prototype that `use` names; logs a missing one.
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // A new definition with every member at its initial value, replacing the one held.
    void create();
    // Drops the definition: the element then shows no barcode.
    void flush();
    bool isBarcodeDefined() const { return definition != nullptr; }

    StringC id;
    ListT<XDesign_Extras> extras; // at most one entry, holding every <extras> child
    std::unique_ptr<KVBarcodeDefinitionC> definition;
    StringC jetFormText;

  private:
    void readXfaBarcode(const XML_Bit& element);
    void readJetFormBarcode(const XML_Bit& element);
};
