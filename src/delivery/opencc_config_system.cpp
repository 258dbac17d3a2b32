#include "delivery/opencc_config.h"

std::string openccConfigPath(const char* name) {
    return name;
}
