#pragma once

// Images as the field writes them, over OpenImageIO: whether the file of an
// entry is there, whether its header can be read, and what it is on disk now.
// No window system here, so the command-line tool checks images with it.

#include <cstdint>
#include <string>
#include <vector>

namespace fw::images {

enum class ImageState { Present, Missing, Unreadable };

// What a look at one image file found. strReason says why it cannot be read
// (one short line from OpenImageIO); nWidth and nHeight are known once the
// header has been read.
struct ImageCheck {
    ImageState state = ImageState::Missing;
    std::string strReason;
    int nWidth = 0;
    int nHeight = 0;
};

// The values one pixel holds, as the file holds them: floats for half, float
// and double images, the integer codes (0..255, 0..65535) for integer ones;
// one value for each of the file's channels, named as the file names them.
struct PixelValues {
    bool bFloat = false;
    std::vector<std::string> names;
    std::vector<double> values;
};

// A pixel read: check is Present when values hold it, else says why not.
struct PixelResult {
    ImageCheck check;
    PixelValues values;
};

// The file as it is on disk now; two stamps differ when the file appeared,
// vanished, or changed its size or modification time.
struct FileStamp {
    bool bExists = false;
    std::uintmax_t nSize = 0;
    std::int64_t nModifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& strPath);

inline constexpr const char* kEmptyFileReason = "empty file (0 bytes)";

// Only a regular file can be an image: a folder or a device cannot be read
// and is reported so, and so is an empty file; nothing at the path is
// Missing. A stat, no read.
ImageCheck CheckExists(const std::string& strPath);

// CheckExists, then the image's header (never its pixels). Reads through
// OpenImageIO: only the image reader program calls it, where a fault of the
// library cannot end the editor.
ImageCheck ProbeImage(const std::string& strPath);

}  // namespace fw::images
