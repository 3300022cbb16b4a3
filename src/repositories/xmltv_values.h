#pragma once
// How an XMLTV guide writes its values: episode numbers in the "xmltv_ns"
// system, read into what the guide shows ("S1 E5"). The reader's times and
// keys (XmltvReader::parseTime, guideKey) are defined beside it.

#include <string>

namespace XmltvValues {

std::string episodeFromNs(const std::string& ns);

} // namespace XmltvValues
