#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace fw::test {

// CreateProcessW, tried again a few times when it fails; nError holds the
// last failure's code.
bool StartProcess(std::wstring& commandLine, BOOL bInheritHandles, DWORD nFlags, STARTUPINFOW& si,
                  PROCESS_INFORMATION& pi, DWORD& nError);

}  // namespace fw::test
