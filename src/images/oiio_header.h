#pragma once

// Opening an image file with OpenImageIO, and its header: size, channels,
// pixel type and metadata. One way to open a file across the image code.

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

namespace fw::images {

// Opens strPath for reading as OpenImageIO's ImageInput::open does (with the
// reader its extension names, or, when that one cannot open it, with
// whichever known reader can), and fills header with the header of its
// first picture. Null when no reader opens it, the library's reason then in
// strError (possibly empty). No error is left behind in the library.
inline std::unique_ptr<OIIO::ImageInput> OpenImageFile(const std::string& strPath,
                                                       OIIO::ImageSpec& header,
                                                       std::string& strError) {
    strError.clear();
    auto pInput = OIIO::ImageInput::create(OIIO::Filesystem::extension(strPath, false));
    if (pInput && pInput->open(strPath, header)) return pInput;
    if (pInput)
        strError = pInput->geterror();
    else
        OIIO::geterror();  // an extension no reader knows: not the reason
    // The readers tried in turn, as for a file whose name's extension is of
    // another kind, or none.
    pInput = OIIO::ImageInput::create(strPath);
    std::string strOther = OIIO::geterror();
    if (pInput && pInput->open(strPath, header)) return pInput;
    if (pInput) strOther = pInput->geterror();
    // The reader of its own kind knows best why the file cannot be read.
    if (strError.empty()) strError = std::move(strOther);
    return nullptr;
}

}  // namespace fw::images
