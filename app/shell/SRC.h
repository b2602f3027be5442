#pragma once
// The set of secondary document templates that image documents, tracking
// and the database use to open grid, object-data, chart and line-data
// windows. Slots:
//   0 grid document in an MDI child        (not registered)
//   1 object data in an MDI child          (registered)
//   2 object data in a grid frame          (not registered)
//   3 line data                            (registered)
//   4 chart in an MDI child                (not registered)
//   5 chart in a grid frame                (not registered)
//   6 empty
// A template is made only when its document, frame and view classes exist
// (are registered by name); its slot stays empty until then.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <array>
#include <functional>

class CMultiDocTemplate;

// Finds a runtime class by name; the program uses the class registry.
using CTemplateClassResolver = std::function<const CRuntimeClass*(const QString&)>;
CTemplateClassResolver RegisteredClassResolver();

class CSRC : public CObject {
public:
    static constexpr int kSlots = 7;

    CSRC();
    ~CSRC() override;
    CSRC(const CSRC&) = delete;
    CSRC& operator=(const CSRC&) = delete;

    // Makes the templates in the order 0, 1, 2, 4, 5, 3 and registers slots
    // 1 and 3 with the application, which then owns them.
    void CreateTemplates(const CTemplateClassResolver& resolve = RegisteredClassResolver());

    CMultiDocTemplate* GetTemplate(int slot) const;
    // False once the application owns the slot's template.
    bool IsOwned(int slot) const;

private:
    std::array<CMultiDocTemplate*, kSlots> m_pTemplates{};
    std::array<bool, kSlots> m_bOwned{};
};
