// The image probe through the image module, loaded with dlopen.

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "cli/image_probe.h"
#include "images/image_probe_module.h"

namespace fw::cli {

namespace {

class ModuleProbe : public ImageProbe {
public:
    // Load passes a pointer it has already tested for null, so the calls through m_probe need no
    // test of their own.
    explicit ModuleProbe(images::ProbeFunction probe) : m_probe(probe) {}
    images::ImageCheck Probe(const std::string& strPath) const override {
        images::ImageCheck check;
        m_probe(strPath, check);
        return check;
    }

private:
    images::ProbeFunction m_probe;  // the module stays loaded until the program ends
};

// The folder of the running program, from the kernel.
std::string ProgramFolder() {
    // readlink adds no terminating zero and cuts a long path silently. A result that fills the
    // buffer may therefore be cut short and counts as unknown, and the string is built from the
    // returned length.
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    const std::string strPath(path.data(), static_cast<size_t>(n));
    return strPath.substr(0, strPath.rfind('/'));
}

}  // namespace

std::unique_ptr<ImageProbe> ImageProbe::Load(std::string& strError) {
    const std::string strFolder = ProgramFolder();
    if (strFolder.empty()) {
        strError = "the program's own folder is not known";
        return nullptr;
    }
    // Beside the program in the build; the installed folder otherwise.
    const std::string places[] = {
        strFolder + '/' + images::kProbeModuleFile,
        strFolder + '/' + FW_IMAGE_MODULE_FROM_BIN + '/' + images::kProbeModuleFile};
    // The first place that holds a file decides: when that file fails to load, the search ends
    // with its error and the second place is not tried.
    for (const std::string& strPlace : places) {
        if (access(strPlace.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves the module's undefined functions here, so a missing one fails the load
        // and not a later call; RTLD_LOCAL keeps its symbols out of libraries loaded afterwards.
        void* pModule = dlopen(strPlace.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!pModule) {
            // Reading the message also clears it, so it is fetched once and kept for both the test
            // and the copy.
            const char* pszError = dlerror();
            strError = pszError ? pszError : "cannot load " + strPlace;
            return nullptr;
        }
        auto probe =
            reinterpret_cast<images::ProbeFunction>(dlsym(pModule, images::kProbeFunctionName));
        if (!probe) {
            strError = strPlace + " is not this program's image module";
            return nullptr;
        }
        return std::make_unique<ModuleProbe>(probe);
    }
    strError = "the image module " + places[1] + " is not installed";
    return nullptr;
}

}  // namespace fw::cli
