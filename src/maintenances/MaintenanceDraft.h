#pragma once

#include "Maintenance.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the edit form and the new-maintenance form hold: a title, a message and the window's
// start and end. Editing a window needs only a title that is not blank: the service judges the
// dates, so an edit may send an end before its start. A new window also wants its end after its
// start.
struct MaintenanceDraft
{
    QString title;
    QString message;
    QDateTime start;
    QDateTime end;

    bool operator==(const MaintenanceDraft&) const = default;

    // A new window: starting `now`, ending one hour later.
    static MaintenanceDraft fresh(const QDateTime& now);
    // The edit form's values for `m`: its title and message; its start, else `now`; its end,
    // else one hour after `now` (not after the start, which may lie days ahead).
    static MaintenanceDraft editing(const Maintenance& m, const QDateTime& now);

    // Blank: nothing but tabs and space separators at both ends; line breaks are not blanks.
    bool hasTitle() const;
    bool endsAfterStart() const;
    bool isSaveableEdit() const { return hasTitle(); }
    bool isSaveableNew() const { return hasTitle() && endsAfterStart(); }

    // The message as sent: absent when empty; otherwise as typed, spaces included.
    std::optional<QString> sentMessage() const;
};
