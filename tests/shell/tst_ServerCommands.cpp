// The program as a process, on a collection shared on a PostgreSQL server: choosing the server
// and remembering it, and moving collections in and out with --importer and --exporter.
#include "JetWriter.h"
#include "TestSupport.h"

#include "platform/FolderLock.h"
#include "store/StoreError.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <limits>
#include <numeric>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The user's settings and data stay in the test's folder.
QProcessEnvironment Environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::current().filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir::current().filePath("data"));
    return environment;
}

void Start(QProcess& process, const QStringList& arguments,
           const QProcessEnvironment& environment = Environment()) {
    process.setProcessEnvironment(environment);
    process.start(BuiltProgram(PIVANES_PROGRAM), arguments);
    QVERIFY(process.waitForStarted());
}

Run Finished(QProcess& process) {
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run RunProgram(const QStringList& arguments,
               const QProcessEnvironment& environment = Environment()) {
    QProcess process;
    Start(process, arguments, environment);
    return Finished(process);
}

// The server that the settings remember; empty for none.
QString RememberedServer() {
    QFile file(QStringLiteral("config/pivanes/pivanes.conf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("serveur=")))
            return line.mid(8);
    return {};
}

QList<Card> Titled(const QString& mark, const QList<qint32>& numbers) {
    QList<Card> cards;
    for (const qint32 numero : numbers)
        cards.append({numero, "WIN", QStringLiteral("%1 %2").arg(mark).arg(numero), "texte"});
    return cards;
}

// The numbers under which the cards titled "MARK …" are stored.
QList<qint64> NumbersOf(const QList<Card>& stored, const QString& mark) {
    QList<qint64> numbers;
    for (const Card& card : stored)
        if (card.Titre.startsWith(mark + QLatin1Char(' ')))
            numbers << card.Numero;
    return numbers;
}

bool Contiguous(const QList<qint64>& numbers) {
    return numbers.isEmpty() || numbers.last() - numbers.first() == numbers.size() - 1;
}

} // namespace

class TestServerCommands : public QObject {
    Q_OBJECT

private slots:
    void startingOnAServer_data();
    void startingOnAServer();
    void twoImportsAtOnceNeverMix();
    void exportWritesANewFileOnly();
    void aJetFileIsImportedIntoTheDataFolder();
    void aServerThatStopsAnsweringIsReadFromItsCopy();
    void withoutTheServerModule_data();
    void withoutTheServerModule();
};

void TestServerCommands::startingOnAServer_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("remembered"); // in the settings before the start
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<bool>("withReason"); // libpq's own text after "Raison :"
    QTest::addColumn<QString>("rememberedAfter");
    QTest::addColumn<QString>("told"); // on the standard output
    const QString down = QStringLiteral("host=/nonexistent dbname=pivanes");
    QTest::newRow("a password in the connection")
        << QStringList{"--serveur", "postgresql://equipe:secret@serveur/pivanes"} << QString() << 2
        << "mettez-le dans ~/.pgpass" << false << QString() << QString();
    // Without a screen no one can choose another collection: the program ends.
    QTest::newRow("a server that does not answer is not remembered")
        << QStringList{"--serveur", down} << QString() << 1
        << "Pivanes n'a pas pu se connecter au serveur PostgreSQL « " + down + " »" << true
        << QString() << QString();
    QTest::newRow("the remembered server at the next start")
        << QStringList{} << down << 1 << "« " + down + " »" << true << down << QString();
    QTest::newRow("a remembered password is refused")
        << QStringList{} << "postgresql://equipe:secret@serveur/pivanes" << 1
        << "« pivanes --local » revient à la collection du dossier de données" << false
        << "postgresql://equipe:secret@serveur/pivanes" << QString();
    // The folder is held by the test: the program ends after reading its choice.
    QTest::newRow("--local forgets it")
        << QStringList{"--local", "dossier"} << down << 1
        << "Pivanes est déjà ouvert sur le dossier" << false << QString()
        << "Le serveur « " + down +
               " » est oublié : Pivanes s'ouvre désormais sur la collection "
               "du dossier de données.";
}

void TestServerCommands::startingOnAServer() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, remembered);
    QFETCH(int, exitCode);
    QFETCH(QString, saying);
    QFETCH(bool, withReason);
    QFETCH(QString, rememberedAfter);
    QFETCH(QString, told);
    ProgramFixture fixture;
    QDir().mkpath("config/pivanes");
    QDir().mkdir("dossier");
    if (!remembered.isEmpty())
        WriteBytes("config/pivanes/pivanes.conf", "serveur=" + remembered.toUtf8() + "\n");
    FolderLock held(fixture.Path("dossier"));
    QCOMPARE(held.Take(), FolderLock::Outcome::Taken);

    QElapsedTimer timer;
    timer.start();
    const Run run = RunProgram(arguments);
    QVERIFY2(timer.elapsed() < 12000, "the program never waits beyond the connect timeout");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(saying), qPrintable(run.err));
    QCOMPARE(run.err.contains("\nRaison : "), withReason);
    QVERIFY2(run.out.contains(told), qPrintable(run.out));
    QVERIFY(!run.err.contains("Rien n'a été modifié") || told.isEmpty());
    QCOMPARE(RememberedServer(), rememberedAfter);
}

// Each import is whole: its cards keep their numbers (into the empty collection) or take a run
// of their own after the highest; none is lost and no number is given twice.
void TestServerCommands::twoImportsAtOnceNeverMix() {
    ProgramFixture fixture;
    const QString server = FreshServerDatabase();
    QList<qint32> many(400);
    std::iota(many.begin(), many.end(), 1);
    WriteCollection(Titled("PETITE", {2, 5, 9}), "petite.mdb");
    WriteCollection(Titled("GRANDE", many), "grande.mdb");
    QProcess first;
    QProcess second;
    Start(first, {"--serveur", server, "--importer", "petite.mdb"});
    Start(second, {"--serveur", server, "--importer", "grande.mdb"});
    const Run runs[] = {Finished(first), Finished(second)};
    int kept = 0;
    for (const Run& run : runs) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        kept += run.out.contains("avec leurs numéros") ? 1 : 0;
    }
    QCOMPARE(kept, 1);

    const QList<Card> stored = StoredCards(*Collection::Open(CollectionPlace::Server(server)));
    QCOMPARE(stored.size(), 403);
    const QList<qint64> small = NumbersOf(stored, "PETITE");
    const QList<qint64> large = NumbersOf(stored, "GRANDE");
    QCOMPARE(small.size(), 3);
    QCOMPARE(large.size(), 400);
    QVERIFY(small == QList<qint64>({2, 5, 9})
                ? large.first() == 10 && Contiguous(large)
                : large.first() == 1 && small.first() == 401 && Contiguous(small));
}

void TestServerCommands::exportWritesANewFileOnly() {
    ProgramFixture fixture;
    const QList<Card> cards = {{2, "MAT", "DEUX \\ 'SQL' 100%", "a\r\nb"}, {7, "WIN", "SEPT", ""}};
    const std::unique_ptr<Collection> collection = FreshCollection("postgres", cards);
    const QString server = collection->Place().name;

    const Run exported = RunProgram({"--serveur", server, "--exporter", "sortie.mdb"});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QVERIFY2(exported.out.contains("2 fiche(s)"), qPrintable(exported.out));
    QCOMPARE(StoredCards("sortie.mdb"), cards);

    const QByteArray before = FileBytes("sortie.mdb");
    const Run again = RunProgram({"--serveur", server, "--exporter", "sortie.mdb"});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("existe déjà"), qPrintable(again.err));
    QCOMPARE(FileBytes("sortie.mdb"), before);
    QCOMPARE(RunProgram({"--serveur", server, "--exporter", "sortie.txt"}).exitCode, 1);
}

// Without --serveur the data folder's collection takes the cards; the Jet file is only read.
void TestServerCommands::aJetFileIsImportedIntoTheDataFolder() {
    ProgramFixture fixture;
    JetWriter jet(JetWriter::Version::Jet4);
    jet.Add({3, QString("WIN"), QString("ANCIENNE"), QString("vieux texte")});
    jet.Add({4, QString("MAT"), std::nullopt, QString("sans titre")});
    jet.Write("ancienne.mdb");
    const QByteArray original = FileBytes("ancienne.mdb");
    QDir().mkdir("dossier");

    const Run run = RunProgram({"--importer", "ancienne.mdb", "dossier"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(StoredCards("dossier/Pivane.mdb"),
             (QList<Card>{{3, "WIN", "ANCIENNE", "vieux texte"}, {4, "MAT", "", "sans titre"}}));
    QCOMPARE(FileBytes("ancienne.mdb"), original);
}

// Each command on the server brings the data folder's copy up to date; once the server refuses
// every connection, the reading commands answer from the copy and say so, and an import refuses.
void TestServerCommands::aServerThatStopsAnsweringIsReadFromItsCopy() {
    ProgramFixture fixture;
    const std::unique_ptr<Collection> collection =
        FreshCollection("postgres", {{2, "MAT", "DEUX", "clé"}, {7, "WIN", "SEPT", "autre"}});
    const QString server = collection->Place().name;
    const QStringList search = {"--serveur", server, "--chercher", "clé"};
    QCOMPARE(RunProgram(search).out, "2\tDEUX\n");
    RunPsql(server, "UPDATE trucpivane SET pivanes = 'clé aussi' WHERE numero = 7");
    QCOMPARE(RunProgram(search).out, "2\tDEUX\n7\tSEPT\n");
    QCOMPARE(QDir("data/pivanes/copies").entryList(QDir::Files).size(), 1);

    const QString database = server.section(QStringLiteral("dbname="), 1);
    RunPsql(TestServer(), "ALTER DATABASE " + database + " ALLOW_CONNECTIONS false");
    const Run away = RunProgram(search);
    QCOMPARE(away.exitCode, 0);
    QCOMPARE(away.out, "2\tDEUX\n7\tSEPT\n");
    QVERIFY2(away.err.contains("Pivanes répond d'après la copie locale du serveur, du "),
             qPrintable(away.err));
    const Run exported = RunProgram({"--serveur", server, "--exporter", "sortie.mdb"});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QCOMPARE(StoredCards("sortie.mdb"),
             (QList<Card>{{2, "MAT", "DEUX", "clé"}, {7, "WIN", "SEPT", "clé aussi"}}));
    const Run imported = RunProgram({"--serveur", server, "--importer", "sortie.mdb"});
    QCOMPARE(imported.exitCode, 1);
    QVERIFY2(imported.err.contains("n'a pas pu se connecter au serveur"), qPrintable(imported.err));
    RunPsql(TestServer(), "ALTER DATABASE " + database + " ALLOW_CONNECTIONS true");
}

void TestServerCommands::withoutTheServerModule_data() {
    QTest::addColumn<QByteArray>("module"); // the bytes of the module's file; none when empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saying");
    const QString down = QStringLiteral("host=/nonexistent dbname=pivanes");
    const QString missing = QStringLiteral("son module pivanes-postgres.so n'est pas dans « ");
    QTest::newRow("--serveur") << QByteArray() << QStringList{"--serveur", down} << QString() << 1
                               << missing;
    QTest::newRow("--importer on a server")
        << QByteArray() << QStringList{"--serveur", down, "--importer", "fiches.mdb"} << QString()
        << 1 << missing;
    QTest::newRow("the remembered server") << QByteArray() << QStringList{} << down << 1 << missing;
    QTest::newRow("a module that does not load")
        << QByteArray("pas une bibliothèque") << QStringList{"--serveur", down} << QString() << 1
        << "pivanes-postgres.so » ne se charge pas. Réinstallez Pivanes";
    QTest::newRow("the local collection needs none")
        << QByteArray() << QStringList{"--exporter", "copie.mdb", "."} << QString() << 0
        << "fiche(s)";
}

// An installation without the server engine's module, or with a damaged one: the program says
// what is missing and how to install it, and ends; the local collection works without it.
void TestServerCommands::withoutTheServerModule() {
    QFETCH(QByteArray, module);
    QFETCH(QStringList, arguments);
    QFETCH(QString, remembered);
    QFETCH(int, exitCode);
    QFETCH(QString, saying);
    ProgramFixture fixture;
    Collection::CreateLocal(fixture.Path("Pivane.mdb"));
    QDir().mkdir("modules");
    if (!module.isEmpty())
        WriteBytes("modules/pivanes-postgres.so", module);
    QDir().mkpath("config/pivanes");
    if (!remembered.isEmpty())
        WriteBytes("config/pivanes/pivanes.conf", "serveur=" + remembered.toUtf8() + "\n");
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("PIVANES_MODULE_DIR"), fixture.Path("modules"));

    const Run run = RunProgram(arguments, environment);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((run.out + run.err).contains(saying), qPrintable(run.err));
    if (exitCode != 0)
        QVERIFY2(run.err.contains("sudo apt install"), qPrintable(run.err));
}

PIVANES_TEST_MAIN(TestServerCommands)
#include "tst_ServerCommands.moc"
