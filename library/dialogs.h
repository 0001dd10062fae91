// File-name dialogues: the completed-name prompt, the input-data-file and
// output-data-file dialogues with their ready answers, and the name helpers.
//
// Modules: INPUTFN (KEYCLEAR, INPUTFN, FNSHORT, FNNAME, FNNOEXT), GETDDIR,
// OPNREAD, OPNWRIT.
#pragma once

#include <cstdint>
#include <string>

namespace lib {

void KEYCLEAR(std::int16_t first, std::int16_t last);
std::string INPUTFN(const std::string& prompt, const std::string& drive,
                    const std::string& directory, const std::string& extension);
std::string FNSHORT(const std::string& name, const std::string& drive,
                    const std::string& directory, const std::string& extension);
std::string FNNAME(const std::string& path);
std::string FNNOEXT(const std::string& path);
void GETDDIR(std::string& drive, std::string& directory);
// -1 open as channel 1, 0 the user answered "*END".
std::int16_t OPNREAD(std::string& name, const std::string& extension);
// -1 open as channel 2, 0 skipped, 1 the user answered "*END".
std::int16_t OPNWRIT(std::string& name, const std::string& extension, std::int32_t need);

}  // namespace lib
