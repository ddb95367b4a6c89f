#include "Program.h"

// The icon lives in this library's resources, which a static library must
// register itself; Q_INIT_RESOURCE has to be called outside any namespace.
static void InitProgramResources() {
    Q_INIT_RESOURCE(program);
}

QString ProgramName() {
    return QStringLiteral("Quorvan");
}

QString ProgramVersion() {
    return QStringLiteral(QUORVAN_VERSION);
}

QString ProgramLicense() {
    return QStringLiteral(QUORVAN_LICENSE);
}

QString QtVersion() {
    return QString::fromLatin1(qVersion());
}

QIcon ProgramIcon() {
    InitProgramResources(); // registering again is harmless
    return QIcon(QStringLiteral(":/icons/quorvan.png"));
}
