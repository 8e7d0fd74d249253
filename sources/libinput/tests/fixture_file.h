#pragma once
// Reads a fixture of this folder whole.

#include <fstream>
#include <ios>
#include <sstream>
#include <string>

inline std::string fixtureText(const std::string& name)
{
    std::ifstream in(std::string(KILOPIX_LIBINPUT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
