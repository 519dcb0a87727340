#pragma once

#include "SessionHost.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The server's store of accounts and submissions, through Qt SQL. A location that is a
// "postgresql://USER:PASSWORD@HOST:PORT/DATABASE" URL is a PostgreSQL database (driver
// QPSQL), for a department-wide server; anything else is the file of an SQLite database
// (driver QSQLITE, write-ahead log, every commit synced). The tables are created on
// first use. Names and verdicts are stored as UTF-8; a submission's payload as the bytes
// that came. Every failure throws std::runtime_error with the driver's message.
class Database {
public:
    struct Result {
        long long id = 0;
        std::string user;
        std::string task;
        std::string receivedUtc; // ISO 8601, e.g. 2026-12-07T10:15:30.250Z
        int score = -1;          // -1: not judged
        int total = 0;
        std::string verdicts;
        std::string payload; // CP1251, as received
    };

    explicit Database(const std::string& location);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // False when an account of that name exists already (also when another process adds
    // it at the same moment: the insert itself yields to an existing row).
    bool AddAccount(const std::string& name, const std::string& passwordHash);
    // Sets an existing account's password hash; false when there is no such account.
    bool SetPasswordHash(const std::string& name, const std::string& passwordHash);
    // Replaces the hash only while it is still `stored`; false otherwise.
    bool ReplacePasswordHash(const std::string& name, const std::string& stored,
                             const std::string& passwordHash);
    bool RemoveAccount(const std::string& name);
    std::optional<std::string> PasswordHash(const std::string& name);
    std::vector<std::string> AccountNames();

    // Stores a submission (CP1251 texts as the session gives them) and commits it.
    void StoreSubmission(const SubmissionRecord& record);
    // Submissions in the order they came, optionally only of one user and/or one task,
    // each handed to `take` as it is read: the rows are never all held at once.
    void ForEachResult(const std::string& user, const std::string& task,
                       const std::function<void(const Result&)>& take);
    std::vector<Result> Results(const std::string& user = {}, const std::string& task = {});
    long long SubmissionCount();

    const QString& DriverName() const { return driver_; }

private:
    void CreateTables();

    QString connection_;
    QString driver_;
};

// Whether a --db location names a PostgreSQL database rather than an SQLite file.
bool IsPostgresLocation(const std::string& location);
