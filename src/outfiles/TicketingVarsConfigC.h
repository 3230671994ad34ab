#pragma once
// The switches of XTF ticket content: which parts a ticket carries. "-XTF" switches on a ticket
// file of its own, "-CSX" tickets for central series; the ticket writer reads them.
#include <cstdint>

struct TicketingVarsConfigC
{
    // Kept as one-byte flags in this order: the ticket writer and stored job settings know them so.
    std::uint8_t metadata = 0;         // M
    std::uint8_t archive = 0;          // A
    std::uint8_t transPromo = 0;       // T
    std::uint8_t reserved1 = 0;        // no option sets it
    std::uint8_t reserved2 = 0;        // no option sets it
    std::uint8_t abstractMaterial = 0; // K
    std::uint8_t optimized = 0;        // O
    std::uint8_t join = 0;             // J
    std::uint8_t enabled = 0;
};
