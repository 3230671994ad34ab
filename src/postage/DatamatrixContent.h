#pragma once
// The content of the franking DataMatrix of a letter: Deutsche Post's machine-readable franking
// mark ("DEA", a version byte and fixed binary fields), in one of the four layouts the window
// settings choose (V1K, V1L, V13K, V13L). The content is handed on as text, every byte written as
// "\x" and two hex digits; the barcode drawing turns the escapes back into bytes.
#include "core/StringC.h"

class MandantC;
class dp_SendungsFreimachungsInfo;
class dp_SendungsInfo;

// Builds the content of a shipment already booked into its statement (statement, shipment number,
// run id and price are known). Empty when the window settings ask for no DataMatrix; the checks run
// in any case. A procedure number, service id, induction day, product id or individual data that
// cannot be encoded ends the run (-8009, -8012, -8010, -8011, -8020), and so does a value too large
// for its field (-8011): a wrapped postage would be a valid-looking wrong franking. Problems of the
// premium address only switch it off, logged once. For a foreign shipment the result's info text
// gets "Port payé"; the premium-address id in force and its additional service go into the result.
StringC ErstelleDatamatrix(dp_SendungsFreimachungsInfo& result, MandantC& mandant, dp_SendungsInfo& shipment);
