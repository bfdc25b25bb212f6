#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class BusyIndicator;
class QLabel;

// A spinner (and an optional text) in a rounded box over one widget while an action runs, with
// or without a dimming layer by its look. It covers only that widget: a toolbar outside it stays
// usable. The layer takes the pointer, and the covered widget's children are disabled while it
// shows, so neither clicks nor Tab and Space reach them; they get their previous state back
// afterwards.
//
// A focus inside the covered widget moves to the layer while it shows (a screen reader reads its
// text), rather than falling to nothing with the control that held it. Afterwards it goes back to
// that control, or, when the control is gone, hidden or disabled by then, to the next one of the
// covered widget that Tab reaches. Callers that enable their controls by what the action did do so
// before ending the busy state.
class BusyOverlay : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        bool dims = true; // black at 20 % over the covered widget
        qreal spinnerScale = 1.0; // of the plain spinner's size
        int padding = 24; // around the spinner and its text
        int cornerRadius = 12; // of the box
        qreal materialOpacity = 0.94; // the box's window colour; thinner materials show more through
    };
    // The detail screens' action overlay: dimmed, the spinner half as large again.
    static Look actionLook();
    // The creation forms' "Creating..." overlay: dimmed, a plain spinner.
    static Look creatingLook();
    // The "Processing..." overlay over disabled content: no dimming, a thin box.
    static Look processingLook();

    static constexpr int plainSpinnerSize = 24;

    explicit BusyOverlay(QWidget* covered, const Look& look = actionLook());

    void setBusy(bool busy, const QString& text = {});
    bool isBusy() const { return m_busy; }
    QString text() const;
    const Look& look() const { return m_look; }
    // The rounded box in this widget's coordinates.
    QRect boxGeometry() const;
    BusyIndicator* spinner() const { return m_spinner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void disableCovered();
    void restoreCovered();
    // Where the focus goes when the layer hides; null when nothing in the covered widget can take it.
    QWidget* focusAfterBusy() const;

    Look m_look;
    bool m_busy = false;
    QWidget* m_box;
    BusyIndicator* m_spinner;
    QLabel* m_label;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_focusBefore;
};
