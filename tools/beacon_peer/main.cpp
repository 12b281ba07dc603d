// beacon_peer: try Beacon registrations on one machine.
//
//   beacon_peer serve [PORT] [--status CODE]    a registration server on 127.0.0.1
//   beacon_peer register HOST PORT [options]     registers through the pairlink control

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "beacon.h"
#include "pairlinkhost.h"
#include "registrationserver.h"

namespace {

// Port used by serve when no port argument is given.
constexpr quint16 kDefaultPort = 8080;

// Turns a Beacon result code into the short text printed after "Result N"; any code outside the
// listed constants reads "unknown".
QString meaning(int result) {
    switch (result) {
        case BEACON_OK:
            return QStringLiteral("accepted");
        case BEACON_E_ARGUMENTS:
            return QStringLiteral("bad arguments");
        case BEACON_E_NOT_STARTED:
            return QStringLiteral("no Beacon session");
        case BEACON_E_UNRESOLVED:
            return QStringLiteral("server address not resolvable");
        case BEACON_E_REFUSED:
            return QStringLiteral("connection refused");
        case BEACON_E_TIMEOUT:
            return QStringLiteral("timed out");
        case BEACON_E_REJECTED:
            return QStringLiteral("rejected by the server");
        case BEACON_E_MALFORMED:
            return QStringLiteral("malformed reply");
        case BEACON_E_NETWORK:
            return QStringLiteral("network error");
        default:
            return QStringLiteral("unknown");
    }
}

// The arguments still hold the program name and "serve", so the first positional is "serve" and
// the port is the second; "beacon_peer serve 9000 --status 403" listens on 9000 and answers 403.
int serve(QCoreApplication& app, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Answers Beacon registrations on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("serve"), QStringLiteral("Run as the server."));
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Port, 8080 if left out."));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("HTTP status to answer with (200)."),
                                    QStringLiteral("code"), QStringLiteral("200"));
    parser.addOption(status);
    // process prints help or an error and exits the program for --help or unknown options.
    parser.process(arguments);

    const QStringList positional = parser.positionalArguments();
    // toUShort gives 0 for text that is not a number or is above 65535, such as "70000", and the
    // check below treats 0 as a failure to listen.
    const quint16 port = positional.size() > 1 ? positional.at(1).toUShort() : kDefaultPort;
    // A --status value that is not a number becomes 0 through toInt.
    RegistrationServer server(parser.value(status).toInt());
    if (port == 0 || !server.listen(port)) {
        QTextStream(stderr) << "beacon_peer: cannot listen on 127.0.0.1:" << positional.value(1)
                            << '\n';
        return 1;
    }
    QTextStream(stdout) << "Listening on 127.0.0.1:" << port << Qt::endl;
    // The event loop delivers the connections to the server; serve only returns when the loop
    // quits.
    return app.exec();
}

// Registers once through the pairlink control and maps the outcome to an exit code.
int registerOnce(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Registers with a server through the pairlink control beside this program."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("register"), QStringLiteral("Register once."));
    parser.addPositionalArgument(QStringLiteral("host"), QStringLiteral("Server address."));
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Server port."));
    const QCommandLineOption myPort(QStringLiteral("my-port"),
                                    QStringLiteral("Port this machine listens on (2001)."),
                                    QStringLiteral("port"), QStringLiteral("2001"));
    const QCommandLineOption mac(QStringLiteral("mac"), QStringLiteral("MAC text to register."),
                                 QStringLiteral("mac"), QStringLiteral("00:00:00:00:00:00"));
    const QCommandLineOption client(QStringLiteral("client"),
                                    QStringLiteral("Client name (beacon_peer)."),
                                    QStringLiteral("name"), QStringLiteral("beacon_peer"));
    parser.addOptions({myPort, mac, client});
    parser.process(arguments);

    const QStringList positional = parser.positionalArguments();
    // Exactly "register", host and port are needed; showHelp prints the help and exits with code
    // 1.
    if (positional.size() != 3) {
        parser.showHelp(1);
    }
    // Host and port stay as text, in the field order of Registration: server address, server port,
    // MAC, own port, client name.
    const Registration values{positional.at(1), positional.at(2), parser.value(mac),
                              parser.value(myPort), parser.value(client)};
    // The module is expected in the same folder as this executable.
    const RegisterOutcome outcome = registerThroughPairlink(
        QCoreApplication::applicationDirPath() + QStringLiteral("/libpairlink.so"), values);
    QTextStream out(stdout);
    // A non-empty error means loading the module or a control call failed, which exits with 1 and
    // is kept apart from a result the server gave.
    if (!outcome.error.isEmpty()) {
        QTextStream(stderr) << "beacon_peer: " << outcome.error << '\n';
        return 1;
    }
    out << "Result " << outcome.result << " (" << meaning(outcome.result) << ")\n";
    // Exit code 0 for an accepted registration, 2 for any other Beacon result; 1 is used above for
    // tool failures.
    return outcome.result == BEACON_OK ? 0 : 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("beacon_peer"));
    const QStringList arguments = QCoreApplication::arguments();
    // value(1) gives an empty string when no command is given, which falls through to the usage
    // text.
    const QString command = arguments.value(1);
    if (command == QLatin1String("serve")) {
        return serve(app, arguments);
    }
    if (command == QLatin1String("register")) {
        return registerOnce(arguments);
    }
    QTextStream(stderr) << "usage: beacon_peer serve [PORT] [--status CODE]\n"
                           "       beacon_peer register HOST PORT [--my-port PORT] [--mac MAC]"
                           " [--client NAME]\n";
    return 1;
}
