/*
 * Builds the drafts the two forms start from and judges whether a draft can be saved; a fresh
 * draft, or an edit of a window with no end, ends 3600 seconds (one hour) after `now`.
 */
#include "MaintenanceDraft.h"

#include "TextFormat.h"

MaintenanceDraft MaintenanceDraft::fresh(const QDateTime& now)
{
    return {QString(), QString(), now, now.addSecs(3600)};
}

MaintenanceDraft MaintenanceDraft::editing(const Maintenance& m, const QDateTime& now)
{
    return {m.title, m.message.value_or(QString()), m.scheduledFor.value_or(now),
            m.completedAt.value_or(now.addSecs(3600))};
}

bool MaintenanceDraft::hasTitle() const
{
    return !trimBlanks(title).isEmpty();
}

bool MaintenanceDraft::endsAfterStart() const
{
    // An invalid date on either side fails the check, and so does an end equal to the start.
    return start.isValid() && end.isValid() && end > start;
}

std::optional<QString> MaintenanceDraft::sentMessage() const
{
    if (message.isEmpty())
        return std::nullopt;
    return message;
}
