// vekta-server: the reference testing server. Serves the tasks of a task bank to ВЕКТА
// clients over the framed text protocol, judges and stores their answers.
//   vekta-server [--listen ADDRESS] [--port N] [--bank FOLDER] [--db LOCATION] [--strict]
//   vekta-server [--db LOCATION] user add NAME | user list | user remove NAME |
//                                user import FILE
//   vekta-server [--db LOCATION] results [--user NAME] [--task TASK]
// Defaults: all interfaces, port 797 (0 picks a free port), the installed bank
// (<program folder>/../share/vekta/bank) or else the bank of the sources, the SQLite
// file vekta.sqlite in the working directory. LOCATION is an SQLite file or a
// postgresql://USER:PASSWORD@HOST:PORT/DATABASE URL. When serving, the first line on
// stdout names the address and port; the log goes to stderr. A task of the bank that fails
// its validation is logged and left out; with --strict the server does not start instead.

#include "AdminCommands.h"
#include "Database.h"
#include "Submission.h"
#include "TaskBank.h"
#include "TaskValidation.h"
#include "TestingServer.h"
#include "platform/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <iostream>
#include <map>
#include <optional>

namespace {

const QStringList kValueOptions = {"--listen", "--port", "--bank", "--db", "--user", "--task"};
const QStringList kFlagOptions = {"--strict"};

struct Arguments {
    std::map<QString, QString> options;
    std::vector<std::string> words;
};

std::optional<Arguments> ParseArguments(const QStringList& args) {
    Arguments parsed;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (kValueOptions.contains(args[i])) {
            if (i + 1 >= args.size())
                return std::nullopt;
            parsed.options[args[i]] = args[i + 1];
            ++i;
        } else if (kFlagOptions.contains(args[i])) {
            parsed.options[args[i]] = "yes";
        } else if (args[i].startsWith("--")) {
            return std::nullopt;
        } else {
            parsed.words.push_back(args[i].toStdString());
        }
    }
    return parsed;
}

QString Option(const Arguments& args, const QString& name, const QString& fallback = {}) {
    const auto found = args.options.find(name);
    return found == args.options.end() ? fallback : found->second;
}

QString DefaultBank() {
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/vekta/bank";
    return QDir(installed).exists() ? QDir::cleanPath(installed) : QString(VEKTA_DEFAULT_BANK);
}

int Usage() {
    std::cerr << "usage: vekta-server [--listen ADDRESS] [--port N] [--bank FOLDER] "
                 "[--db LOCATION] [--strict]\n"
                 "       vekta-server [--db LOCATION] user add NAME|list|remove NAME|import "
                 "FILE\n"
                 "       vekta-server [--db LOCATION] results [--user NAME] [--task TASK]\n";
    return 64;
}

// The tasks of the bank that fail their validation (reference answers that do not
// evaluate among them: they would judge every student wrong) are logged and not served;
// with --strict the server does not start at all.
bool ServableTasks(TaskBank& bank, bool strict) {
    const std::vector<std::string> problems = SetAsideInvalidTasks(bank);
    for (const std::string& problem : problems)
        TestingServer::Log(QString::fromStdString("bank: " + problem));
    if (strict && !problems.empty())
        std::cerr << "vekta-server: the bank has problems (see above); --strict: not starting\n";
    return !strict || problems.empty();
}

// Accounts of the bank's users.txt go into a store that has none yet, hashed.
void SeedAccounts(Database& database, const TaskBank& bank) {
    if (bank.users.empty() || !database.AccountNames().empty())
        return;
    std::string lines;
    for (const auto& [name, password] : bank.users)
        lines += platform::Cp1251ToUtf8(name) + ";" + platform::Cp1251ToUtf8(password) + "\n";
    const int added = ImportAccounts(database, lines, std::cerr);
    TestingServer::Log(QString("no accounts yet: %1 taken from the bank's users.txt").arg(added));
}

int Serve(const Arguments& args, Database& database) {
    bool ok = true;
    const uint port = Option(args, "--port", "797").toUInt(&ok);
    QHostAddress address(QHostAddress::Any);
    if (!ok || port > 65535 || !address.setAddress(Option(args, "--listen", "0.0.0.0")))
        return Usage();
    if (!args.options.contains("--listen"))
        address = QHostAddress::Any;
    TaskBank bank;
    try {
        bank = LoadTaskBank(Option(args, "--bank", DefaultBank()).toStdString());
        if (!ServableTasks(bank, args.options.contains("--strict")))
            return 1;
        SeedAccounts(database, bank);
    } catch (const std::exception& error) {
        std::cerr << "vekta-server: " << error.what() << '\n';
        return 1;
    }
    TestingServer server(bank, database);
    if (!server.Listen(address, static_cast<quint16>(port))) {
        std::cerr << "vekta-server: cannot listen on " << address.toString().toStdString()
                  << " port " << port << ": " << server.ErrorString().toStdString() << '\n';
        return 1;
    }
    const QString shown = address == QHostAddress::Any ? "all interfaces" : address.toString();
    std::cout << "vekta-server: " << bank.tasks.size() << " tasks, "
              << database.DriverName().toStdString() << " database, listening on "
              << shown.toStdString() << " port " << server.Port() << std::endl;
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Arguments> args = ParseArguments(app.arguments());
    if (!args)
        return Usage();
    try {
        Database database(Option(*args, "--db", "vekta.sqlite").toStdString());
        const std::vector<std::string>& words = args->words;
        if (words.empty())
            return Serve(*args, database);
        if (words[0] == "user")
            return RunUserCommand(database, {words.begin() + 1, words.end()}, std::cin, std::cout,
                                  std::cerr);
        if (words[0] == "results" && words.size() == 1)
            return RunResultsCommand(database, Option(*args, "--user").toStdString(),
                                     Option(*args, "--task").toStdString(), std::cout);
        return Usage();
    } catch (const std::exception& error) {
        std::cerr << "vekta-server: " << error.what() << '\n';
        return 1;
    }
}
