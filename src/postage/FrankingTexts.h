#pragma once
// The texts of a franked letter: the window text printed beside the address, and the "\x" hex
// writers from which the franking DataMatrix content is built. Each writer returns a new text.
#include "core/StringC.h"
#include "postage/Bigint.h"

class dp_SendungsFreimachungsInfo;

// statement/run id/shipment/day//inducer postcode-month.year/euros,centsEUR, for example
// "007/00A1/00042/05//53113-06.24/0,45EUR". The cents are cut, not rounded: a franking mark never
// shows more than the statement charges.
StringC ErstelleFensterText(dp_SendungsFreimachungsInfo const& result);

// The UTF-8 bytes of the text, each as "\x" and two lower-case hex digits.
StringC String2HexText(StringC const& text);
// The lowest `count` bytes of the value, most significant first, lower-case; empty for count <= 0.
StringC Int2HexText(long long value, int count);
// The lowest `count` bytes of the unsigned value, most significant first, upper-case.
StringC BigUnsignedInt2HexText(Bigint const& value, int count);
