#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

// The About sheet: the app's icon, name, version and build, a line about it, links to the
// service's website, community and source, and "Done".
class AboutStatusPageView : public QDialog
{
    Q_OBJECT

public:
    struct Link
    {
        QString symbol;
        QString title;
        QString subtitle;
        QUrl url;
    };

    // An empty version reads "1.0" and an empty build "1".
    explicit AboutStatusPageView(QWidget *parent = nullptr);
    AboutStatusPageView(QString version, QString build, QWidget *parent = nullptr);

    // Opens a new sheet window-modal over `parent`; it deletes itself once closed.
    static AboutStatusPageView *present(QWidget *parent);

    // The three rows, in order.
    static QList<Link> links();
    // "Version 0.1.0 (1)".
    QString versionLine() const;

private:
    QString m_version;
    QString m_build;
};
