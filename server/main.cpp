// vekta-server: the reference testing server. Serves the tasks of a task bank to ВЕКТА
// clients over the framed text protocol, judges and stores their answers.
//   vekta-server [--demo] [--listen ADDRESS] [--port N] [--bank FOLDER] [--db LOCATION]
//   vekta-server [--db LOCATION] user add NAME | user list | user remove NAME |
//                                user import FILE [--update]
//   vekta-server [--db LOCATION] results [--user NAME] [--task TASK]
// Defaults: all interfaces, port 797 (0 picks a free port), the installed bank
// (<program folder>/../share/vekta/bank) or else the bank of the sources, the SQLite
// file vekta.sqlite in the working directory. LOCATION is an SQLite file or a
// postgresql://USER:PASSWORD@HOST:PORT/DATABASE URL. When serving, the first line on
// stdout names the address and port; the log goes to stderr. --demo is for trying the
// system on one machine: it listens on 127.0.0.1 unless --listen is given, and fills a
// store without accounts from the bank's users.txt (the demo accounts); a course server
// runs without it and gets its accounts from "user add" or "user import".

#include "AdminCommands.h"
#include "Database.h"
#include "Submission.h"
#include "TaskBank.h"
#include "TestingServer.h"
#include "platform/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <iostream>
#include <map>
#include <optional>

#include <unistd.h>

namespace {

const QStringList kValueOptions = {"--listen", "--port", "--bank", "--db", "--user", "--task"};
// Options without a value; "--update" belongs to "user import" and stays among its words.
const QStringList kFlags = {"--demo"};
const QStringList kCommandFlags = {"--update"};

struct Arguments {
    std::map<QString, QString> options;
    std::vector<std::string> words;
    bool demo = false;
};

std::optional<Arguments> ParseArguments(const QStringList& args) {
    Arguments parsed;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (kValueOptions.contains(args[i])) {
            if (i + 1 >= args.size())
                return std::nullopt;
            parsed.options[args[i]] = args[i + 1];
            ++i;
        } else if (kFlags.contains(args[i])) {
            parsed.demo = true;
        } else if (args[i].startsWith("--") && !kCommandFlags.contains(args[i])) {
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
    std::cerr << "usage: vekta-server [--demo] [--listen ADDRESS] [--port N] [--bank FOLDER] "
                 "[--db LOCATION]\n"
                 "       vekta-server [--db LOCATION] user add NAME|list|remove NAME|import "
                 "FILE [--update]\n"
                 "       vekta-server [--db LOCATION] results [--user NAME] [--task TASK]\n";
    return 64;
}

// A bank whose reference answers do not all evaluate would judge every student wrong.
void CheckReferenceAnswers(const TaskBank& bank) {
    AnswerJudge judge;
    for (const BankTask& task : bank.tasks)
        if (const std::string problem = ReferenceProblem(task, judge); !problem.empty())
            throw std::runtime_error("task " + platform::Cp1251ToUtf8(task.name) + ": " +
                                     platform::Cp1251ToUtf8(problem));
}

// The demo accounts of the bank's users.txt go into a store that has none yet, hashed.
// Two servers starting together on one new store both try; each account is added once.
void SeedDemoAccounts(Database& database, const TaskBank& bank) {
    if (bank.users.empty() || !database.AccountNames().empty())
        return;
    std::string lines;
    for (const auto& [name, password] : bank.users)
        lines += platform::Cp1251ToUtf8(name) + ";" + platform::Cp1251ToUtf8(password) + "\n";
    const int added = ImportAccounts(database, lines, false, std::cerr).added;
    TestingServer::Log(QString("demo: %1 accounts taken from the bank's users.txt").arg(added));
}

// Ports below 1024 need root or the CAP_NET_BIND_SERVICE capability.
std::string ListenAdvice(quint16 port) {
    if (port == 0 || port >= 1024 || geteuid() == 0)
        return {};
    return "\nvekta-server: ports below 1024 need root or the CAP_NET_BIND_SERVICE "
           "capability; as a user, choose another port (--port 7970, and the clients' address "
           "host:7970), or run the server as the system service vekta-server.service "
           "(systemctl enable --now vekta-server), which has the capability";
}

int Serve(const Arguments& args, Database& database) {
    bool ok = true;
    const uint port = Option(args, "--port", "797").toUInt(&ok);
    QHostAddress address;
    const QString fallback = args.demo ? "127.0.0.1" : "0.0.0.0";
    if (!ok || port > 65535 || !address.setAddress(Option(args, "--listen", fallback)))
        return Usage();
    if (!args.options.contains("--listen") && !args.demo)
        address = QHostAddress::Any;
    TaskBank bank;
    try {
        bank = LoadTaskBank(Option(args, "--bank", DefaultBank()).toStdString());
        CheckReferenceAnswers(bank);
    } catch (const std::exception& error) {
        std::cerr << "vekta-server: " << error.what() << '\n';
        return 1;
    }
    // The port is taken before anything is written, so that a server that cannot serve
    // leaves the store as it was.
    TestingServer server(bank, database);
    if (!server.Listen(address, static_cast<quint16>(port))) {
        std::cerr << "vekta-server: cannot listen on " << address.toString().toStdString()
                  << " port " << port << ": " << server.ErrorString().toStdString()
                  << ListenAdvice(static_cast<quint16>(port)) << '\n';
        return 1;
    }
    try {
        if (args.demo)
            SeedDemoAccounts(database, bank);
    } catch (const std::exception& error) {
        std::cerr << "vekta-server: " << error.what() << '\n';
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
