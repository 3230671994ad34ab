#pragma once
// How the program names itself and the operator's order management in the order documents it sends
// to Deutsche Post. The operator registers the software under this name, version and release date;
// changing them means registering again.
namespace order_management {

// The operator's internet domain as its namespace URNs spell it: dots written as dashes.
inline constexpr char16_t kDomain[] = u"deutschepost-de";
// Between the domain and the kind of request in every namespace URN of interface version 4.4.
inline constexpr char16_t kInterfacePath[] = u":OrderManagement/OrderManagement/4.4/";

inline constexpr char16_t GLKundenSoftware[] = u"KESTROVANE.01";
inline constexpr char16_t GLKundenSoftwareVersion[] = u"15";
inline constexpr char16_t GLKundenSoftwareFreigabe[] = u"2022-12-21";
// The same identity as the receipts and pallet labels print it.
inline constexpr char16_t GLProgrammVersionVom[] = u"KESTROVANE.01, VERSION 15 VOM 21.12.2022";

} // namespace order_management
