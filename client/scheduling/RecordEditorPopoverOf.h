/*
 * Puts a newly created editor into a popover, passes records on to it and gives it back through
 * editor(), which is null when the popover holds no such controller.
 */
#pragma once

#include "ui/KRPopoverController.h"

#include <optional>

// An editor in a popover attached to its row.
template<class Editor> class RecordEditorPopoverOf : public KRPopoverController
{
public:
    explicit RecordEditorPopoverOf(QObject *parent = nullptr)
        : KRPopoverController(parent)
    {
        auto *editor = create<Editor>();
        editor->setParent(this);
        setPopoverViewController(editor);
    }
    ~RecordEditorPopoverOf() override
    {
        // Closes while the editor is still the content, then detaches it; the editor itself is
        // deleted later, as a QObject child.
        closeWithReturnCode(Cancel);
        setPopoverViewController(nullptr);
    }

    void setCurrentRecord(const std::optional<typename Editor::Record> &record)
    {
        if (Editor *shown = editor())
            shown->setCurrentRecord(record);
    }
    Editor *editor() const { return qobject_cast<Editor *>(popoverViewController()); }
};
