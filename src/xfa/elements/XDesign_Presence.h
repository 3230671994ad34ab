#pragma once
// Whether an element is drawn and takes room: "visible", "invisible" (room, no ink), "hidden" (neither).

enum XDesign_Presence : int {
    XDesign_PresenceVisible = 0,
    XDesign_PresenceInvisible = 1,
    XDesign_PresenceHidden = 2,
};
