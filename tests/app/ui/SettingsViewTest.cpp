/*
 * Tests the settings sheet's key entry, storage, deletion, focus and closing against an in-memory
 * key store and a scripted validator instead of a service. ScriptedValidator lets a test hold each
 * key check until it releases that key, so overlapping checks can finish in a chosen order.
 * SlowLoadStore holds the sheet's opening load while its saves and removals land at once. Each
 * test gets a fresh store and validator from init, opens the sheet through open() and finds its
 * widgets by object name. cleanup then tears down the sheet, the held checks, the validator and
 * the store in that order, and a short qWait after a late release gives a stale answer time to
 * arrive before the test checks that it changed nothing.
 */
#include "AccessibleNames.h"
#include "InMemoryKeyStore.h"
#include "SettingsView.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

// Answers key checks as a test scripts them; while holding, each check waits until the test
// releases its key, so overlapping checks can end in any order.
class ScriptedValidator : public QObject
{
    Q_OBJECT

public:
    // Result per key; a key with no entry answers unknown.
    QMap<QString, APIKeyValidationResult> results;
    // Every key handed to validate, in call order and recorded before any wait, so tests can see
    // the trimmed text and whether a check ran at all.
    QStringList checked;
    // Read when a check starts and each time it wakes; while false, a check answers at once.
    bool holding = false;

    // Checks waiting for their release now.
    int waiting = 0;

    // Each released signal wakes every waiting check, and only the one whose key matches leaves
    // the loop, while the others count themselves as waiting again. Releasing "sk-1" while "sk-1"
    // and "sk-2" wait ends the first and leaves waiting at 1; two checks of the same key both end
    // on one release.
    QCoro::Task<APIKeyValidationResult> validate(QString key)
    {
        checked.append(key);
        while (holding) {
            ++waiting;
            const QString released = co_await qCoro(this, &ScriptedValidator::released);
            --waiting;
            if (released == key)
                break;
        }
        // The result is read after the wait, so a result scripted after the check began still
        // counts.
        co_return results.value(key, APIKeyValidationResult::unknown);
    }

    SettingsView::Validator validator()
    {
        // The lambda keeps a raw this, so the validator must outlive every sheet or controller
        // holding it; cleanup waits for that before deleting it.
        return [this](QString key) { return validate(std::move(key)); };
    }

    void release(const QString &key) { Q_EMIT released(key); }

    // Lets every held check end; one still waiting when the validator goes would wait for good.
    void releaseAll()
    {
        holding = false;
        // Clearing holding before the signal matters: the empty key matches no waiting check, so
        // each one wakes, finds holding false and leaves the loop instead of waiting again.
        Q_EMIT released(QString());
    }

Q_SIGNALS:
    void released(const QString &key);
};

// A key store whose loads read the key when asked but answer only when the test says, while saves
// and deletions land at once: an answer that is stale by the time it arrives.
class SlowLoadStore : public APIKeyStore
{
    Q_OBJECT

public:
    explicit SlowLoadStore(std::optional<QString> key)
        : m_key(std::move(key))
    {
    }

    QCoro::Task<std::optional<QString>> load() override
    {
        // The key is copied before suspending, so the answer reports what was stored when the load
        // began, even if a save or removal lands meanwhile.
        const std::optional<QString> read = m_key;
        ++m_heldLoads;
        // A single answer signal resumes every held load together.
        co_await qCoro(this, &SlowLoadStore::answer);
        --m_heldLoads;
        co_return read;
    }
    QCoro::Task<bool> save(QString key) override
    {
        // Saves and removals always report success and change the key before returning, emitting
        // keyChanged at once.
        m_key = std::move(key);
        Q_EMIT keyChanged();
        co_return true;
    }
    QCoro::Task<bool> remove() override
    {
        m_key.reset();
        Q_EMIT keyChanged();
        co_return true;
    }

    std::optional<QString> storedKey() const { return m_key; }
    int heldLoads() const { return m_heldLoads; }
    void answerLoads() { Q_EMIT answer(); }

Q_SIGNALS:
    void answer();

private:
    std::optional<QString> m_key;
    int m_heldLoads = 0;
};

class SettingsViewTest : public QObject
{
    Q_OBJECT

private:
    // Created anew in init and deleted in cleanup, so no state carries across tests or data rows.
    InMemoryKeyStore *store = nullptr;
    ScriptedValidator *validator = nullptr;
    // Guarded pointer: it turns null once the sheet deletes itself on closing, which the closing
    // tests wait for.
    QPointer<SettingsView> sheet;

    // Lookups by object name, done afresh on each call; each returns null if the sheet has no such
    // child.
    QLineEdit *field() const { return sheet->findChild<QLineEdit *>("apiKeyField"); }
    QPushButton *saveButton() const { return sheet->findChild<QPushButton *>("saveButton"); }
    QPushButton *deleteButton() const { return sheet->findChild<QPushButton *>("deleteButton"); }
    QLabel *message() const { return sheet->findChild<QLabel *>("messageLabel"); }

    // Sets what the store holds before presenting, then waits for the sheet's one opening load and
    // for it to reflect whether a key exists, so each test starts with the mode settled.
    void open(std::optional<QString> storedKey = std::nullopt)
    {
        store->setStoredKey(storedKey);
        sheet = SettingsView::present(store, validator->validator(), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(store->loadCount(), 1);
        QTRY_COMPARE(sheet->hasExistingKey(), storedKey.has_value());
    }

    void typeAndVerify(const QString &key)
    {
        field()->setText(key);
        // The typed text must enable the button; the click then starts one validator check.
        QVERIFY(saveButton()->isEnabled());
        saveButton()->click();
    }

    // Null while no confirmation exists.
    QMessageBox *confirmation() const { return qobject_cast<QMessageBox *>(sheet->deleteConfirmation()); }

    void answerConfirmation(const QString &buttonText)
    {
        // Waits for the dialog to show, checks its wording, then clicks the button whose text
        // matches exactly; if no text matches, the test fails.
        QTRY_VERIFY(confirmation() && confirmation()->isVisible());
        QCOMPARE(confirmation()->text(), QStringLiteral("Delete API Key"));
        QCOMPARE(confirmation()->informativeText(),
                 QStringLiteral("Are you sure you want to delete your API key? You will need to enter it again to use "
                                "the app."));
        for (QAbstractButton *button : confirmation()->buttons())
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        QFAIL("no such button");
    }

private Q_SLOTS:
    void init()
    {
        store = new InMemoryKeyStore;
        validator = new ScriptedValidator;
    }

    void cleanup()
    {
        // The sheet goes first, then the held checks are let go, and the validator is deleted only
        // once none still waits on its signal. The store goes last, since a check ending after
        // close may still save into it.
        delete sheet;
        validator->releaseAll();
        QTRY_COMPARE(validator->waiting, 0);
        delete validator;
        delete store;
    }

    void eachVerificationResultShowsItsMessage_data()
    {
        QTest::addColumn<APIKeyValidationResult>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("rejected key") << APIKeyValidationResult::unauthorized << "Invalid or unauthorized API key.";
        QTest::newRow("offline") << APIKeyValidationResult::offline
                                 << "Network offline. Check your connection and try again.";
        QTest::newRow("timed out") << APIKeyValidationResult::timedOut
                                   << "Request timed out. Orvanta may be slow or unreachable.";
        QTest::newRow("server error") << APIKeyValidationResult::serverError << "Orvanta server error. Try again later.";
        QTest::newRow("anything else") << APIKeyValidationResult::unknown << "Could not verify API key. Please try again.";
    }
    void eachVerificationResultShowsItsMessage()
    {
        QFETCH(APIKeyValidationResult, result);
        QFETCH(QString, text);
        open();
        validator->results["sk-1"] = result;
        typeAndVerify("sk-1");
        // Every result other than valid shows its own message as plain text.
        QTRY_COMPARE(message()->text(), text);
        QVERIFY(message()->isVisible());
        QCOMPARE(message()->textFormat(), Qt::PlainText);
        // The typed key stays, nothing is saved and the button is enabled again, so the same key
        // can be retried.
        QCOMPARE(field()->text(), QStringLiteral("sk-1"));
        QCOMPARE(sheet->mode(), SettingsView::Mode::entry);
        QCOMPARE(store->saveCount(), 0);
        QVERIFY(saveButton()->isEnabled());
    }

    void aValidKeyIsStoredTrimmedAndTheSheetShowsIt()
    {
        open();
        QVERIFY(!deleteButton()->isVisible());
        validator->results["sk-live"] = APIKeyValidationResult::valid;
        // The spaces and tab are trimmed before the check, as checked shows, and the trimmed key
        // is what gets stored.
        typeAndVerify("  sk-live \t");
        QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-live"));
        QCOMPARE(validator->checked, QStringList{"sk-live"});
        QCOMPARE(sheet->mode(), SettingsView::Mode::stored);
        // On success the field is cleared and hidden, and the stored row and the delete button
        // take its place.
        QVERIFY(field()->text().isEmpty());
        QVERIFY(!field()->isVisible());
        QVERIFY(!saveButton()->isVisible());
        QVERIFY(deleteButton()->isVisible());
        QVERIFY(sheet->findChild<QWidget *>("storedRow")->isVisible());
        QVERIFY(!message()->isVisible());
    }

    // The sheet's coloured texts (the verification's message, "Connected", the delete button) and
    // its symbols read on a light and a dark window alike, and still do after the theme switched
    // while the sheet was open.
    void everyTextReadsInLightAndDarkThemes_data()
    {
        ThemeReadability::addSwitchRows(true);
    }
    void everyTextReadsInLightAndDarkThemes()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        open(QStringLiteral("sk-old"));
        // The theme changes after the sheet is shown; processEvents delivers the palette change
        // before the colours are measured.
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(sheet);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void everySymbolAndButtonHasAnAccessibleName()
    {
        open(QStringLiteral("sk-old"));
        // Any name in the list is a symbol or button left without an accessible name.
        QCOMPARE(unnamedSymbolsAndButtons(sheet), QStringList());
    }

    void theFieldHidesTheKeyAndBlanksDoNotVerify()
    {
        open();
        QCOMPARE(field()->echoMode(), QLineEdit::Password);
        QCOMPARE(field()->placeholderText(), QStringLiteral("Paste your API key here"));
        QCOMPARE(saveButton()->text(), QStringLiteral("Save && Verify"));
        QVERIFY(!saveButton()->isEnabled());
        // Text made only of whitespace keeps the button disabled, since nothing is left after
        // trimming.
        field()->setText("   \t ");
        QVERIFY(!saveButton()->isEnabled());
    }

    void returnInTheFieldDoesNothing()
    {
        open();
        validator->results["sk-1"] = APIKeyValidationResult::valid;
        field()->setFocus();
        QTest::keyClicks(field(), "sk-1");
        // Return must not start a check; the short wait gives any queued handler time to run
        // before checked is read.
        QTest::keyClick(field(), Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(sheet->isVisible());
        QVERIFY(validator->checked.isEmpty());
    }

    void aFailedSaveIsReportedAndKeepsTheTypedKey()
    {
        open();
        // The validator accepts the key but the store refuses to save it, so the sheet stays in
        // entry mode with the key kept.
        store->setSaveFails(true);
        validator->results["sk-1"] = APIKeyValidationResult::valid;
        typeAndVerify("sk-1");
        QTRY_COMPARE(message()->text(), QStringLiteral("Could not save API key to Keychain."));
        QCOMPARE(sheet->mode(), SettingsView::Mode::entry);
        QCOMPARE(field()->text(), QStringLiteral("sk-1"));
        QVERIFY(!store->storedKey());
    }

    void aStoredKeyOpensInStoredMode()
    {
        open(QStringLiteral("sk-old"));
        QCOMPARE(sheet->mode(), SettingsView::Mode::stored);
        QVERIFY(deleteButton()->isVisible());
        QVERIFY(!saveButton()->isVisible());
        // Opening with a key already stored starts no check of it.
        QVERIFY(validator->checked.isEmpty());
    }

    void editingWhileVerifyingReenablesTheButton()
    {
        open();
        validator->holding = true;
        typeAndVerify("sk-1");
        QVERIFY(sheet->isValidating());
        QVERIFY(!saveButton()->isEnabled());
        // Editing ends the validating state at once, although the held check has not answered.
        field()->setText("sk-2");
        QVERIFY(!sheet->isValidating());
        QVERIFY(saveButton()->isEnabled());
    }

    void anEditAloneDoesNotSwallowTheRunningResult_data()
    {
        QTest::addColumn<APIKeyValidationResult>("result");
        QTest::newRow("a valid key is still stored") << APIKeyValidationResult::valid;
        QTest::newRow("a rejection is still shown") << APIKeyValidationResult::unauthorized;
    }
    void anEditAloneDoesNotSwallowTheRunningResult()
    {
        QFETCH(APIKeyValidationResult, result);
        open();
        validator->holding = true;
        validator->results["sk-1"] = result;
        typeAndVerify("sk-1");
        // The edit happens while sk-1 is held, yet its result still applies: a valid key is stored
        // as sk-1 although the field reads sk-12, and a rejection is shown over the edited text.
        field()->setText("sk-12");
        validator->release("sk-1");
        if (result == APIKeyValidationResult::valid) {
            QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-1"));
            QTRY_COMPARE(sheet->mode(), SettingsView::Mode::stored);
        } else {
            QTRY_COMPARE(message()->text(), QStringLiteral("Invalid or unauthorized API key."));
            QCOMPARE(field()->text(), QStringLiteral("sk-12"));
            QCOMPARE(store->saveCount(), 0);
        }
    }

    void onlyTheNewestOfOverlappingVerificationsCounts_data()
    {
        QTest::addColumn<bool>("olderEndsLast");
        QTest::newRow("older answer arrives after the newer one") << true;
        QTest::newRow("older answer arrives first") << false;
    }
    void onlyTheNewestOfOverlappingVerificationsCounts()
    {
        QFETCH(bool, olderEndsLast);
        open();
        validator->holding = true;
        validator->results["sk-old"] = APIKeyValidationResult::valid;
        validator->results["sk-new"] = APIKeyValidationResult::unauthorized;
        // Both checks start before either answers; sk-old would be accepted and sk-new is
        // rejected.
        typeAndVerify("sk-old");
        typeAndVerify("sk-new");
        QCOMPARE(validator->checked, (QStringList{"sk-old", "sk-new"}));

        // Either order of release ends with the newer rejection shown and nothing saved. In the
        // first row the older valid answer arrives last and is ignored; in the second it arrives
        // first and the sheet keeps validating for sk-new.
        if (olderEndsLast) {
            validator->release("sk-new");
            QTRY_COMPARE(message()->text(), QStringLiteral("Invalid or unauthorized API key."));
            validator->release("sk-old");
        } else {
            validator->release("sk-old");
            QTest::qWait(20);
            QVERIFY(sheet->isValidating());
            validator->release("sk-new");
            QTRY_COMPARE(message()->text(), QStringLiteral("Invalid or unauthorized API key."));
        }
        // Gives any late effect of the older answer time to land before the final checks.
        QTest::qWait(20);
        QCOMPARE(message()->text(), QStringLiteral("Invalid or unauthorized API key."));
        QCOMPARE(store->saveCount(), 0);
        QVERIFY(!store->storedKey());
        QCOMPARE(field()->text(), QStringLiteral("sk-new"));
    }

    void aLateResultNeverReplacesANewerStoredKey()
    {
        open();
        validator->holding = true;
        validator->results["sk-a"] = APIKeyValidationResult::valid;
        validator->results["sk-b"] = APIKeyValidationResult::valid;
        typeAndVerify("sk-a");
        typeAndVerify("sk-b");
        validator->release("sk-b");
        QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-b"));
        validator->release("sk-a");
        QTest::qWait(20);
        QCOMPARE(store->storedKey(), std::optional<QString>("sk-b"));
        // A single save shows that the late sk-a answer was dropped, not saved and then
        // overwritten.
        QCOMPARE(store->saveCount(), 1);
    }

    void aKeyStoredWhileANewerVerificationRunsStillCounts()
    {
        open();
        validator->holding = true;
        validator->results["sk-a"] = APIKeyValidationResult::valid;
        validator->results["sk-b"] = APIKeyValidationResult::unauthorized;
        // Holding the store keeps sk-a's save pending, so sk-b's check can start while that save
        // is still in flight.
        store->hold();
        typeAndVerify("sk-a");
        validator->release("sk-a");
        QTRY_COMPARE(store->heldCount(), 1); // sk-a is being stored
        typeAndVerify("sk-b");
        // Once the save lands, sk-a is stored and the sheet sees a key, yet sk-b's check keeps the
        // validating state until it is released.
        store->release();
        QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-a"));
        // The newer verification still owns the field and the disabled button.
        QTRY_VERIFY(sheet->hasExistingKey());
        QCOMPARE(field()->text(), QStringLiteral("sk-b"));
        QVERIFY(sheet->isValidating());
        QVERIFY(!saveButton()->isEnabled());
        validator->release("sk-b");
        QTRY_COMPARE(message()->text(), QStringLiteral("Invalid or unauthorized API key."));
        QVERIFY(sheet->hasExistingKey());
        QVERIFY(deleteButton()->isVisible());
    }

    // "Done" right after "Save & Verify" must not lose a valid key; the sheet's widgets are gone
    // by then (ASan catches a touch).
    void aVerificationEndingAfterCloseStillStoresItsKey_data()
    {
        QTest::addColumn<APIKeyValidationResult>("result");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<int>("lateStores");
        QTest::newRow("a valid key is stored and announced once") << APIKeyValidationResult::valid << false << 1;
        QTest::newRow("a refused store announces nothing") << APIKeyValidationResult::valid << true << 0;
        QTest::newRow("a rejected key stores nothing") << APIKeyValidationResult::unauthorized << false << 0;
    }
    void aVerificationEndingAfterCloseStillStoresItsKey()
    {
        QFETCH(APIKeyValidationResult, result);
        QFETCH(bool, saveFails);
        QFETCH(int, lateStores);
        open();
        validator->holding = true;
        validator->results["sk-1"] = result;
        store->setSaveFails(saveFails);
        typeAndVerify("sk-1");
        // Guarded, so it turns null when the controller is deleted.
        QPointer<SettingsController> controller = sheet->controller();
        QSignalSpy stored(controller.data(), &SettingsController::keyStoredAfterClose);
        // Done closes the sheet while the check is held. The controller lives on until the check
        // ends, and keyStoredAfterClose fires once only when the key was valid and its save
        // succeeded.
        sheet->findChild<QPushButton *>("doneButton")->click();
        QTRY_VERIFY(!sheet);
        QVERIFY(controller); // kept alive by its running verification

        validator->release("sk-1");
        QTRY_VERIFY(!controller); // and gone once it ended
        QCOMPARE(stored.size(), lateStores);
        QCOMPARE(store->storedKey(), lateStores ? std::optional<QString>("sk-1") : std::nullopt);
    }

    void onlyTheNewestVerificationStoresAfterClose()
    {
        open();
        validator->holding = true;
        validator->results["sk-old"] = APIKeyValidationResult::valid;
        validator->results["sk-new"] = APIKeyValidationResult::valid;
        typeAndVerify("sk-old");
        typeAndVerify("sk-new");
        sheet->findChild<QPushButton *>("doneButton")->click();
        QTRY_VERIFY(!sheet);
        // After closing, sk-new answers first and is stored; sk-old's late valid answer leaves
        // that key and the single save in place.
        validator->release("sk-new");
        QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-new"));
        validator->release("sk-old");
        QTest::qWait(20);
        QCOMPARE(store->storedKey(), std::optional<QString>("sk-new"));
        QCOMPARE(store->saveCount(), 1);
    }

    void aSheetOpenedAgainOutranksTheClosedOnesVerification()
    {
        open();
        validator->holding = true;
        validator->results["sk-first"] = APIKeyValidationResult::valid;
        validator->results["sk-second"] = APIKeyValidationResult::valid;
        typeAndVerify("sk-first");
        sheet->findChild<QPushButton *>("doneButton")->click();
        QTRY_VERIFY(!sheet);
        // A fresh sheet on the same store and validator; its check of sk-second is newer than the
        // closed sheet's sk-first, which must not overwrite it.
        sheet = SettingsView::present(store, validator->validator(), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        typeAndVerify("sk-second");
        validator->release("sk-second");
        QTRY_COMPARE(store->storedKey(), std::optional<QString>("sk-second"));
        validator->release("sk-first");
        QTest::qWait(20);
        QCOMPARE(store->storedKey(), std::optional<QString>("sk-second"));
    }

    void aDeletionDuringAVerificationMakesItsResultStale()
    {
        open(QStringLiteral("sk-old"));
        validator->holding = true;
        validator->results["sk-new"] = APIKeyValidationResult::valid;
        typeAndVerify("sk-new");
        // Deleting the old key while sk-new is held makes sk-new's later valid answer stale:
        // nothing is saved and the sheet stays without a key.
        deleteButton()->click();
        answerConfirmation("Delete");
        QTRY_VERIFY(!store->storedKey());
        QTRY_COMPARE(sheet->mode(), SettingsView::Mode::entry);
        validator->release("sk-new");
        QTest::qWait(20);
        QVERIFY(!store->storedKey());
        QCOMPARE(store->saveCount(), 0);
        QVERIFY(!sheet->hasExistingKey());
    }

    void aDeletionEndingAfterCloseIsStillAnnounced()
    {
        open(QStringLiteral("sk-old"));
        // The removal is held so that it finishes only after the sheet has closed; the controller
        // still announces apiKeyDeleted and is deleted afterwards.
        store->hold();
        QPointer<SettingsController> controller = sheet->controller();
        QSignalSpy deleted(controller.data(), &SettingsController::apiKeyDeleted);
        deleteButton()->click();
        answerConfirmation("Delete");
        QTRY_COMPARE(store->heldCount(), 1);
        sheet->findChild<QPushButton *>("doneButton")->click();
        QTRY_VERIFY(!sheet);
        store->release();
        QTRY_COMPARE(deleted.size(), 1);
        QVERIFY(!store->storedKey());
        QTRY_VERIFY(!controller);
    }

    void aStaleKeyStoredAnswerIsIgnored()
    {
        // The opening "is a key stored?" read answers only after a deletion has landed; by then it
        // is stale and must not bring stored mode back.
        SlowLoadStore slow(QStringLiteral("sk-old"));
        sheet = SettingsView::present(&slow, validator->validator(), nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_COMPARE(slow.heldLoads(), 1);
        // The deletion goes straight through the controller, without the confirmation dialog.
        sheet->controller()->deleteKey();
        QTRY_VERIFY(!slow.storedKey());
        slow.answerLoads(); // "stored": read before the deletion
        QTRY_COMPARE(slow.heldLoads(), 0);
        QVERIFY(!sheet->hasExistingKey());
        QCOMPARE(sheet->mode(), SettingsView::Mode::entry);
        delete sheet;
    }

    void deletingAfterConfirmationEmptiesTheStoreOnce()
    {
        open(QStringLiteral("sk-old"));
        QSignalSpy deleted(sheet.data(), &SettingsView::apiKeyDeleted);
        deleteButton()->click();
        answerConfirmation("Delete");
        QTRY_COMPARE(deleted.size(), 1);
        QVERIFY(!store->storedKey());
        QCOMPARE(sheet->mode(), SettingsView::Mode::entry);
        QVERIFY(field()->isVisible());
        QVERIFY(!deleteButton()->isVisible());
        // Gives a repeated announcement time to arrive; the count must stay at one.
        QTest::qWait(20);
        QCOMPARE(deleted.size(), 1);
    }

    void theFocusNeverLandsOnDeletion_data()
    {
        QTest::addColumn<bool>("keyStored");
        QTest::newRow("opened with a key stored") << true;
        QTest::newRow("a key saved from the keyboard") << false;
    }

    // When the field and "Save & Verify" go with the entry mode, the focus goes to "Done", never on
    // to "Delete API Key", where a press of Space would start a deletion; once the key is deleted
    // it goes back to the field, ready for a new key.
    void theFocusNeverLandsOnDeletion()
    {
        QFETCH(bool, keyStored);
        // With no key stored, the field starts with the focus, and the key is then saved from the
        // keyboard by Space on the focused Save button.
        open(keyStored ? std::optional(QStringLiteral("sk-old")) : std::nullopt);
        QPushButton *done = sheet->findChild<QPushButton *>("doneButton");
        if (!keyStored) {
            QCOMPARE(QApplication::focusWidget(), field());
            validator->results["sk-new"] = APIKeyValidationResult::valid;
            field()->setText(QStringLiteral("sk-new"));
            saveButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(saveButton(), Qt::Key_Space);
            QTRY_COMPARE(sheet->mode(), SettingsView::Mode::stored);
        }
        // In both rows the focus ends on Done once the sheet is in stored mode.
        QCOMPARE(QApplication::focusWidget(), done);

        deleteButton()->setFocus(Qt::TabFocusReason);
        // The deletion is also started from the keyboard, then confirmed.
        QTest::keyClick(deleteButton(), Qt::Key_Space);
        answerConfirmation("Delete");
        QTRY_COMPARE(sheet->mode(), SettingsView::Mode::entry);
        // The sheet's focus waits on the field while the confirmation closes, and takes it again
        // once the sheet is the active window.
        QTRY_COMPARE(sheet->focusWidget(), field());
        sheet->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), field());
    }

    void cancellingTheConfirmationChangesNothing()
    {
        open(QStringLiteral("sk-old"));
        QSignalSpy deleted(sheet.data(), &SettingsView::apiKeyDeleted);
        deleteButton()->click();
        answerConfirmation("Cancel");
        // Cancelling closes the dialog and never calls the store's remove.
        QTRY_VERIFY(!confirmation());
        QCOMPARE(store->removeCount(), 0);
        QCOMPARE(store->storedKey(), std::optional<QString>("sk-old"));
        QCOMPARE(sheet->mode(), SettingsView::Mode::stored);
        QCOMPARE(deleted.size(), 0);
    }

    void aFailedDeleteIsReportedAndKeepsStoredMode()
    {
        open(QStringLiteral("sk-old"));
        // The store refuses the removal: the failure message shows, the sheet stays in stored mode
        // and apiKeyDeleted is not emitted.
        store->setRemoveFails(true);
        QSignalSpy deleted(sheet.data(), &SettingsView::apiKeyDeleted);
        deleteButton()->click();
        answerConfirmation("Delete");
        QTRY_COMPARE(message()->text(), QStringLiteral("Could not delete API key from Keychain."));
        QVERIFY(message()->isVisible());
        QCOMPARE(sheet->mode(), SettingsView::Mode::stored);
        QVERIFY(deleteButton()->isVisible());
        QCOMPARE(deleted.size(), 0);
    }

    void closingByAnyMeansIsAnnouncedOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Done") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window close button") << 2;
    }
    void closingByAnyMeansIsAnnouncedOnce()
    {
        QFETCH(int, how);
        open();
        QSignalSpy closed(sheet.data(), &SettingsView::closed);
        // 0 clicks Done, 1 presses Escape and 2 closes the window directly; each must delete the
        // sheet and emit closed exactly once.
        if (how == 0)
            sheet->findChild<QPushButton *>("doneButton")->click();
        else if (how == 1)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            sheet->close();
        QTRY_VERIFY(!sheet);
        QCOMPARE(closed.size(), 1);
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
