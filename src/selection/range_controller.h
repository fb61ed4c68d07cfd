#pragma once

#include <array>
#include <vector>

#include "core/control_ids.h"
#include "core/entry.h"
#include "core/form.h"
#include "core/spin_field.h"

namespace fw {

class IflDocument;

// A keyboard or mouse message on its way to a control of the editor window,
// as the keyboard and list-mouse filter sees it.
struct WindowMessage {
    enum Kind { KeyDown, MouseDown, MouseDoubleClick, MouseUp, Other };
    Kind kind = Other;
    int nKey = 0;       // virtual key for KeyDown (VK_RETURN, VK_ESCAPE, ...)
    int nTargetId = 0;  // id of the control the message is addressed to
};

// The range controller: keeps Start, Number, End and Every Nth consistent
// with each other and with the document's table, paints the range they
// describe as the table's selection, enables the commands that act on it,
// and filters the keys and mouse presses that concern them. It owns the four
// range spins and their tracking flags.
class RangeController {
public:
    RangeController(IflDocument& doc, Form& form, Platform& platform);
    RangeController(const RangeController&) = delete;
    RangeController& operator=(const RangeController&) = delete;

    // Binds the range spins to their edits (a user's step notifies
    // OnVScroll) and sets their fixed ranges.
    void Bind();
    // The range of a new document: entry 1 alone, Start disabled, Number
    // anchored, tracking on.
    void Reset();
    // Start's upper bound follows the rows: after every command that changes
    // their number.
    void FitStartToRows();
    // End's bounds after a load: 1 to the most entries.
    void OpenEndRange();
    // The range spin with that id (or the spin of the edit with that id).
    SpinField* GetSpin(int nId);
    // Whether End's and Number's steps are followed now: off only while the
    // other field is moving them.
    bool IsEndTracking() const { return m_bEndTracking != 0; }
    bool IsNumberTracking() const { return m_bNumberTracking != 0; }

    // Paints the range the form describes into the table, then enables the
    // commands.
    void ApplySelection(const FormValues& form);
    // Reads the form and paints its range: for a caller outside a command
    // (tests); commands pass the form they read.
    void ApplySelection() { ApplySelection(m_form.UpdateData()); }
    // Paints the range the form describes into rows that are about to
    // become the table, as ApplySelection would paint them there.
    void PaintSelectionInto(std::vector<Entry>& rows, const FormValues& form) const;
    void UpdateCommandStates(const FormValues& form);

    // The syncs and OnStartChanged move spins from the form's values and
    // write what the spins then hold back into the form.
    void SyncNumberFromEnd(FormValues& form);
    void SyncEndFromNumber(FormValues& form);
    void OnStartChanged(FormValues& form);

    // The user's input: a spin's step, the buttons of the range, Enter,
    // Escape and clicks on the list (true when the message is consumed).
    void OnVScroll(int nSpinId);
    void OnFirst();
    void OnToEnd();
    void OnNumberDefault();
    void OnRest();
    void OnToStart();
    void OnLast();
    void OnEveryNthDefault();
    void OnNumberAnchor();
    void OnEndAnchor();
    bool PreTranslateMessage(const WindowMessage& message);

private:
    class TrackingOff;
    void EndFollowsNumber(FormValues& form);
    void NumberFollowsEnd(FormValues& form);
    void EnterInRangeField(int nFocusId);
    int RowCount() const;
    std::array<SpinField*, 4> Spins() {
        return {&m_spinStart, &m_spinEnd, &m_spinNumber, &m_spinEveryNth};
    }

    IflDocument& m_doc;
    Form& m_form;
    Platform& m_platform;
    SpinField m_spinStart{IDC_START_SPIN, IDC_START};
    SpinField m_spinEnd{IDC_END_SPIN, IDC_END};
    SpinField m_spinNumber{IDC_NUMBER_SPIN, IDC_NUMBER};
    SpinField m_spinEveryNth{IDC_EVERY_NTH_SPIN, IDC_EVERY_NTH};
    // Re-entrance guards: a step that echoes the other field's move is not
    // followed.
    int m_bEndTracking = 0;
    int m_bNumberTracking = 0;
};

}  // namespace fw
