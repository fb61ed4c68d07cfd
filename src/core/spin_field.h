#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {

class TextControl;

// An edit with an up-down spin: a lower bound, an upper bound and a position.
// The position lives here; the edit shows it and is the master copy of what
// the user typed, which is never clamped.
class SpinField {
public:
    using Notify = std::function<void(int nSpinId)>;

    SpinField(int nSpinId, int nEditId) : m_nSpinId(nSpinId), m_nEditId(nEditId) {}

    void Bind(TextControl* pEdit, Notify notify);
    int Id() const { return m_nSpinId; }
    int EditId() const { return m_nEditId; }
    // True for the spin's own id and for its edit's.
    bool Owns(int nId) const { return nId == m_nSpinId || nId == m_nEditId; }

    // Stores the bounds; the position does not move.
    void SetRange(int nLower, int nUpper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // Clamps into the bounds (the upper bound wins when they are inverted)
    // and writes the number into the edit. Returns the new position.
    int SetPos(std::int64_t nPos);
    // A whole number within the bounds shown by the edit becomes the
    // position; returns the position.
    int GetPos();
    // An arrow click or Up/Down key: steps from the number the edit shows
    // (or the position), only inside the bounds, then notifies the editor.
    // Returns whether it moved.
    bool UserStep(int nDelta);

private:
    int m_nSpinId;
    int m_nEditId;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    TextControl* m_pEdit = nullptr;
    Notify m_notify;
};

}  // namespace fw
