#pragma once
// Every element kind a prototype store keeps, in the order of the store's lists:
// X(class suffix, English kind word of the not-found message, German kind word).
#define XDESIGN_PROTO_KINDS(X)                                                                               \
    X(Color, "color", "Color")                                                                               \
    X(Font, "font", "Font")                                                                                  \
    X(Edge, "edge", "Edge")                                                                                  \
    X(Corner, "corner", "Corner")                                                                            \
    X(Fill, "fill", "Fill")                                                                                  \
    X(Border, "border", "Border")                                                                            \
    X(UI, "ui", "ui")                                                                                        \
    X(Format, "format", "Format")                                                                            \
    X(Picture, "picture", "Picture")                                                                         \
    X(Margin, "margin", "Margin")                                                                            \
    X(Para, "para", "Para")                                                                                  \
    X(Boolean, "boolean", "Boolean")                                                                         \
    X(Date, "date", "Date")                                                                                  \
    X(DateTime, "dateTime", "DateTime")                                                                      \
    X(Time, "time", "Time")                                                                                  \
    X(Decimal, "decimal", "Decimal")                                                                         \
    X(Float, "float", "Float")                                                                               \
    X(Integer, "integer", "Integer")                                                                         \
    X(Text, "text", "Text")                                                                                  \
    X(ExData, "exData", "ExData")                                                                            \
    X(Image, "image", "Image")                                                                               \
    X(Extras, "extras", "Extras")                                                                            \
    X(Stipple, "stipple", "Stipple")                                                                         \
    X(Solid, "solid", "Solid")                                                                               \
    X(Linear, "linear", "Linear")                                                                            \
    X(Radial, "radial", "Radial")                                                                            \
    X(Pattern, "pattern", "Pattern")                                                                         \
    X(Caption, "caption", "caption")                                                                         \
    X(Arc, "arc", "Arc")                                                                                     \
    X(Line, "line", "Line")                                                                                  \
    X(Rectangle, "rectangle", "Rectangle")                                                                   \
    X(Value, "value", "Value")                                                                               \
    X(Area, "area", "Area")                                                                                  \
    X(SubformSet, "subformset", "Subformset")                                                                \
    X(PageSet, "pageset", "PageSet")                                                                         \
    X(ContentArea, "contentarea", "ContentArea")                                                             \
    X(ExclGroup, "exclGroup", "ExclGroup")                                                                   \
    X(Button, "button", "Button")                                                                            \
    X(CheckButton, "checkButton", "CheckButton")                                                             \
    X(ChoiceList, "choiceList", "ChoiceList")                                                                \
    X(DateTimeEdit, "dateTimeEdit", "DateTimeEdit")                                                          \
    X(NumericEdit, "numericEdit", "NumericEdit")                                                             \
    X(PasswordEdit, "passwordEdit", "PasswordEdit")                                                          \
    X(TextEdit, "textEdit", "TextEdit")                                                                      \
    X(ImageEdit, "imageEdit", "ImageEdit")                                                                   \
    X(Barcode, "barcode", "Barcode")                                                                         \
    X(DrawField, "draw or field", "Draw oder Field")                                                         \
    X(Desc, "desc", "Desc")                                                                                  \
    X(PageSubform, "pageArea or subform", "PageArea oder Suform")                                            \
    X(Chart, "chart", "Chart")                                                                               \
    X(ChartLegend, "legend", "Legend")                                                                       \
    X(ChartSeries, "series", "Series")                                                                       \
    X(ChartDataPoint, "dataPoint", "DataPoint")                                                              \
    X(ChartCircle3D, "circle3D", "Circle3D")                                                                 \
    X(ChartGraph, "graph", "Graph")                                                                          \
    X(ChartAxis, "axis", "Axis")                                                                             \
    X(ChartLabel, "label", "Label")                                                                          \
    X(Keep, "keep", "Keep")
