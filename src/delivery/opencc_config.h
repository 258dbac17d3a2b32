#pragma once

#include <string>

// The path by which OpenCC finds a configuration of its own (such as "s2t.json"): its name
// alone where OpenCC is installed with its data (Linux), the file in the "opencc" folder beside
// the program where the program brings its data along (Windows).
std::string openccConfigPath(const char* name);
