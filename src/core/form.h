#pragma once

#include <array>
#include <string>

#include "core/control_ids.h"
#include "core/ports.h"
#include "core/spin_field.h"

namespace fw {

// The fields of the form as one read of the controls gives them. Each
// command reads the form once, when it starts, and hands the value to every
// step that needs it; a step that moves a field writes the new value in.
struct FormValues {
    std::string strPrefix;
    std::string strExt;
    std::string strMultiplier;
    int nDigits = 0;
    int nFirstFrame = 0;
    int nStart = 0;
    int nEnd = 0;
    int nEveryNth = 0;
    int nNumber = 0;
    // Every Nth as the syncs, the painting and the commands use it: a value
    // below 1 counts as 1.
    int EffectiveEveryNth() const { return nEveryNth < 1 ? 1 : nEveryNth; }
};

// What Digits, Multiplier and 1st Frame hold in a new document, and what
// their default buttons put back.
inline constexpr int kDefaultDigits = 4;
inline constexpr int kDefaultMultiplier = 1;
inline constexpr int kDefaultFirstFrame = 0;

// The form of the editor window, whose controls are the master copy of the
// values: the one reader of its fields (UpdateData), the spins of the run's
// fields (Digits, Multiplier, 1st Frame), and the window's controls by id
// for the commands that write them.
class Form {
public:
    explicit Form(Platform& platform) : m_platform(platform) {}
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Reads the controls into the form values and returns them. A number
    // field that does not hold an integer keeps its old value; the first
    // such field of an action is reported once.
    FormValues& UpdateData();
    // The values as UpdateData last read them.
    const FormValues& Values() const { return m_form; }

    // Marks the start and end of one user action (a click, key, spin step);
    // see ActionScope.
    void BeginAction();
    void EndAction();

    // Binds the run's spins to their edits and sets their fixed ranges.
    void BindRunSpins(const SpinField::Notify& notify);
    // Empties Prefix and Ext and puts Digits, Multiplier, 1st Frame and
    // Decrement back to their defaults.
    void ResetRunFields();
    SpinField& Digits() { return m_spinDigits; }
    SpinField& Multiplier() { return m_spinMultiplier; }
    SpinField& FirstFrame() { return m_spinFirstFrame; }
    // The run's spin with that id (or the spin of the edit with that id).
    SpinField* GetSpin(int nId);

    // The window's controls.
    TextControl* Edit(int nId) { return m_platform.Controls().Text(nId); }
    std::string EditText(int nId);
    void SetText(int nId, const std::string& strText);
    bool IsChecked(int nId);
    void SetChecked(int nId, bool bOn);
    void EnableControl(int nId, bool bOn);

private:
    void ReadIntField(int nId, int& nValue);
    std::array<SpinField*, 3> RunSpins() {
        return {&m_spinDigits, &m_spinMultiplier, &m_spinFirstFrame};
    }

    Platform& m_platform;
    FormValues m_form;
    SpinField m_spinDigits{IDC_DIGITS_SPIN, IDC_DIGITS};
    SpinField m_spinMultiplier{IDC_MULTIPLIER_SPIN, IDC_MULTIPLIER};
    SpinField m_spinFirstFrame{IDC_FIRST_FRAME_SPIN, IDC_FIRST_FRAME};
    int m_nActionDepth = 0;
    bool m_bIntegerReported = false;
};

// Brackets one user action, so that a field that holds no integer is
// reported once however often the form is read during it. Every entry point
// the window calls for a user action (OnCommand, OnVScroll,
// PreTranslateMessage, OnSysCommand, OnCloseRequest) opens its own.
class ActionScope {
public:
    explicit ActionScope(Form& form) : m_form(form) { m_form.BeginAction(); }
    // Any owner of a form: the editor.
    template <class Owner>
    explicit ActionScope(Owner& owner) : ActionScope(owner.GetForm()) {}
    ~ActionScope() { m_form.EndAction(); }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    Form& m_form;
};

}  // namespace fw
