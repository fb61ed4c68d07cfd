// Test programs live apart from the build's image reader program: they use
// the one the build made.

#include "images/image_reader.h"

namespace {
const bool g_bReaderSet = (fw::images::SetReaderProgram(FW_IMAGE_READER_PATH), true);
}  // namespace
