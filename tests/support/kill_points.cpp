/*
 * Lists, empties and reads a test's folder, and judges what a killed save left there.
 * CheckKilledSave looks for a pending copy first and turns to the content file only when there is
 * none, reading both through ReadIfThere so that a missing file stays distinct from an empty one.
 */
#include "support/kill_points.h"

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ifl/file_io.h"
#include "ifl/file_system.h"

namespace fw::test {

std::set<std::string> AllNames(const TempFolder& folder) {
    std::set<std::string> names;
    const std::filesystem::path root = folder.Path("");
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        names.insert(e.path().lexically_relative(root).string());
    return names;
}

void EmptyFolder(const TempFolder& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder.Path("")))
        std::filesystem::remove_all(e.path());
}

std::optional<std::string> ReadIfThere(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool BindFileInOwnNamespace(const std::string& strSource, const std::string& strTarget) {
    // The order matters: if unshare fails, neither mount is tried in the shared namespace. Making
    // every mount private then keeps the bind from spreading back to the namespace this process
    // came from.
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(strSource.c_str(), strTarget.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

std::set<std::string> CompanionNames(const std::string& strFolder, const std::string& strName) {
    const SaveCompanions names = SaveCompanionsOf(strName, 255);
    const std::string strPrefix = strFolder.empty() ? "" : strFolder + "/";
    return {strPrefix + names.strLock, strPrefix + names.strNew, strPrefix + names.strPending};
}

std::string CheckKilledSave(const KilledSave& save, bool& bPending) {
    const std::optional<std::string> strPendingPath = PendingSaveOf(save.strSavePath);
    bPending = strPendingPath.has_value();
    // Two empty results also match, so with no pending copy the other name must show none either.
    if (!save.strOtherName.empty() && PendingSaveOf(save.strOtherName) != strPendingPath)
        return "the pending copy is not seen through " + save.strOtherName;
    if (bPending) {
        const std::optional<std::string> pending = ReadIfThere(*strPendingPath);
        return pending == save.strNew ? "" : "the pending copy is not the whole new content";
    }
    const std::optional<std::string> now = ReadIfThere(save.strContentPath);
    // With no old content, a file that is still missing equals save.old and passes; otherwise a
    // missing file fails just below.
    if (now == save.strNew || now == save.old) return "";
    if (!now) return "the file is gone";
    return "the file holds " + std::to_string(now->size()) + " bytes, neither old (" +
           (save.old ? std::to_string(save.old->size()) : std::string("none")) + ") nor new (" +
           std::to_string(save.strNew.size()) + ")" + (now->empty() ? ": it is empty" : "");
}

}  // namespace fw::test
