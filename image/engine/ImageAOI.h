#pragma once
// CImageAOI: the region that one piece of work on one image uses, asked of the
// region document (CAOIDoc::GetActiveAOIFor, GetAOIFor) without changing it.
// The document's frame, its active index and its regions' enabled state are
// the user's (they follow the image window the user works in); a run, a
// dialog or a measurement on an image of another size reads its region
// through this and leaves them as they are.
//
// What it holds:
// - the user's region itself, when it lies inside the image;
// - the part of it inside the image (ClipAOIToImage: a rectangle for a
//   rectangle, a view of the shape's rows for any other shape), which reads
//   the user's region and must not outlive it;
// - the whole image (a rectangle of the image's size), when the user has no
//   region active or none of it lies inside the image, and the asker wants
//   a region in any case; else nothing.
// Get() may only be asked of a named holder: a pointer taken from a
// temporary would outlive the part it points to.

#include "image/engine/AOI.h"

#include <memory>

class CImageAOI {
public:
    CImageAOI() = default;
    // The user's region itself.
    explicit CImageAOI(CAOI* users) : m_pAOI(users) {}
    // A region made for the image: owned.
    explicit CImageAOI(std::unique_ptr<CAOI> made) : m_pMade(std::move(made)), m_pAOI(m_pMade.get()) {}
    CImageAOI(CImageAOI&&) noexcept = default;
    CImageAOI& operator=(CImageAOI&&) noexcept = default;

    CAOI* Get() const& { return m_pAOI; }
    CAOI* Get() const&& = delete;
    explicit operator bool() const { return m_pAOI != nullptr; }
    // Whether this is the user's region itself, not a part or the image.
    bool IsUsersRegion() const { return m_pAOI && !m_pMade; }

private:
    std::unique_ptr<CAOI> m_pMade;
    CAOI* m_pAOI = nullptr;
};
