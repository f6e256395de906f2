// Which collection the program works on: a server that does not answer at start, the window
// that names a server or goes back to the local collection, and the title that says which.
#include "TestSupport.h"

#include "platform/Application.h"
#include "shell/CollectionChoice.h"
#include "shell/MainWindow.h"
#include "shell/ServerChoice.h"
#include "shell/ServerDialogs.h"
#include "store/StoreError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using CollectionChoice::StartChoice;

namespace {

// A socket folder where no server listens: libpq answers at once.
QString Unreachable() {
    return QStringLiteral("host=%1 dbname=pivanes").arg(QDir::current().filePath("sans-serveur"));
}

// Once the window opens, names the server in it and presses a button.
void AnswerSharedCollection(QTimer& timer, const QString& connection, const char* button) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [connection, button] {
        auto* dialog = qobject_cast<SharedCollectionDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        Control<QLineEdit>(dialog, "Connexion")->setText(connection);
        Control<QPushButton>(dialog, button)->click();
    });
    timer.start(0);
}

} // namespace

class TestCollectionChoice : public QObject {
    Q_OBJECT

private slots:
    void aServerThatDoesNotAnswer_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QList<int>>("answers"); // StartChoice, one per time the user is asked
        QTest::addColumn<bool>("startsOnServer");
        QTest::addColumn<bool>("quits");
        QTest::newRow("Réessayer, then Collection locale")
            << false << QList<int>{int(StartChoice::Retry), int(StartChoice::Local)} << false
            << false;
        QTest::newRow("Quitter") << false << QList<int>{int(StartChoice::Quit)} << false << true;
        QTest::newRow("a server that answers asks nothing")
            << true << QList<int>{} << true << false;
    }
    void aServerThatDoesNotAnswer() {
        QFETCH(bool, reachable);
        QFETCH(QList<int>, answers);
        QFETCH(bool, startsOnServer);
        QFETCH(bool, quits);
        ProgramFixture fixture;
        const QString server = reachable ? FreshServerDatabase() : Unreachable();
        QStringList told;
        const CollectionChoice::Reached reached =
            CollectionChoice::ReachServer(server, [&](const StoreError& failure) {
                told << CollectionChoice::UnreachableText(failure);
                return StartChoice(answers.value(int(told.size()) - 1, int(StartChoice::Quit)));
            });
        QCOMPARE(told.size(), answers.size());
        for (const QString& text : told)
            QVERIFY2(text.contains("sans-serveur") && text.contains("\nRaison : "),
                     qPrintable(text));
        QCOMPARE(reached.server.has_value(), startsOnServer);
        QCOMPARE(reached.quit, quits);
    }

    void theStartWindowOffersEachChoice() {
        const StoreError failure(StoreError::Kind::Failed, QStringLiteral("Pas de réponse."));
        for (const CollectionChoice::StartButton& button : CollectionChoice::StartButtons()) {
            UnreachableServerDialog dialog(failure);
            QTimer press;
            press.setSingleShot(true);
            QObject::connect(&press, &QTimer::timeout, [&dialog, &button] {
                Control<QPushButton>(dialog, button.objectName)->click();
            });
            press.start(0);
            dialog.exec();
            QCOMPARE(dialog.choice(), button.choice);
        }
    }

    void testerSaysWhatTheServerAnswers_data() {
        QTest::addColumn<QString>("connection"); // "test" for the test's own server
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens"); // what « Ouvrir » does then
        QTest::newRow("the server of the test") << "test"
                                                << "compte 2 fiches" << true;
        QTest::newRow("a password")
            << "postgresql://equipe:secret@serveur/pivanes"
            << "Retirez-le de la connexion et mettez-le dans ~/.pgpass" << false;
        QTest::newRow("no server there") << Unreachable() << "n'a pas pu se connecter" << false;
        QTest::newRow("nothing typed") << ""
                                       << "La connexion au serveur est vide" << false;
    }
    void testerSaysWhatTheServerAnswers() {
        QFETCH(QString, connection);
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        ProgramFixture fixture;
        if (connection == "test")
            connection = FreshCollection("postgres", CardsIn({{"WIN", 2}}))->Place().name;
        SharedCollectionDialog dialog{QString()};
        Control<QLineEdit>(dialog, "Connexion")->setText(connection);
        Control<QPushButton>(dialog, "Tester")->click();
        const QString said = Control<QLabel>(dialog, "Reponse")->text();
        QVERIFY2(said.contains(answer), qPrintable(said));
        Control<QPushButton>(dialog, "Ouvrir")->click();
        QCOMPARE(dialog.outcome() == SharedCollectionDialog::Outcome::Server, opens);
        QCOMPARE(dialog.connection(), connection);
    }

    // The main window opens the collection chosen in place, names it in its title, and the
    // choice is remembered as --serveur and --local remember it.
    void theMainWindowSwitchesCollection() {
        ProgramFixture fixture;
        qputenv("XDG_CONFIG_HOME", fixture.Path("config").toUtf8());
        WriteCollection(CardsIn({{"WIN", 1}}));
        const std::unique_ptr<Collection> shared =
            FreshCollection("postgres", CardsIn({{"MAT", 4}}));
        MainWindow& main = LoadMainWindow();
        QCOMPARE(main.windowTitle(), QStringLiteral("Pivanes — collection locale"));

        QTimer toServer;
        AnswerSharedCollection(toServer, shared->Place().name, "Ouvrir");
        MenuItem(main, "CollectionPartagee")->trigger();
        QCOMPARE(main.windowTitle(),
                 QStringLiteral("Pivanes — équipe sur serveur ") + shared->ServerName());
        QCOMPARE(TestSession().collection().Count(Selection::AllCards()).cards, 4);
        QCOMPARE(ServerChoice::Remembered(), shared->Place().name);

        QTimer toLocal;
        AnswerSharedCollection(toLocal, QString(), "CollectionLocale");
        MenuItem(main, "CollectionPartagee")->trigger();
        QCOMPARE(main.windowTitle(), QStringLiteral("Pivanes — collection locale"));
        QCOMPARE(TestSession().collection().Count(Selection::AllCards()).cards, 1);
        QCOMPARE(ServerChoice::Remembered(), std::nullopt);
        QVERIFY(ShownMessages().isEmpty());
        qunsetenv("XDG_CONFIG_HOME");
    }
};

PIVANES_TEST_MAIN(TestCollectionChoice)
#include "tst_CollectionChoice.moc"
