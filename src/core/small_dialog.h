#pragma once

#include "core/control_ids.h"

namespace fw {

class ControlSite;
class Platform;
class SpinField;

// A small modal dialog: its logic lives here, its window in the Qt layer (or
// in a test's script). The host builds the window for TemplateId(), calls
// Attach and OnInitDialog, routes arrow steps to GetSpin, calls OnOK when OK
// is pressed (closing with OK only when it returns true) and closes with
// Cancel otherwise.
class CSmallDialog {
public:
    explicit CSmallDialog(int nTemplateId) : m_nTemplateId(nTemplateId) {}
    virtual ~CSmallDialog() = default;

    int TemplateId() const { return m_nTemplateId; }
    void Attach(ControlSite* pControls, Platform* pPlatform) {
        m_pControls = pControls;
        m_pPlatform = pPlatform;
    }
    virtual void OnInitDialog() {}
    virtual bool OnOK() { return true; }
    virtual SpinField* GetSpin(int /*nId*/) { return nullptr; }

protected:
    ControlSite* m_pControls = nullptr;
    Platform* m_pPlatform = nullptr;

private:
    int m_nTemplateId;
};

// The About box: nothing but its window.
class CAboutDlg : public CSmallDialog {
public:
    CAboutDlg() : CSmallDialog(IDD_ABOUTBOX) {}
};

}  // namespace fw
