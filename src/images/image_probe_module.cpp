#include "images/image_probe_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) void framewright_probe_image_1(
    const std::string& strPath, fw::images::ImageCheck& check) {
    check = fw::images::ProbeImage(strPath);
}

// The exported function has the type the loader expects.
static_assert(std::is_same_v<decltype(&framewright_probe_image_1), fw::images::ProbeFunction>);
