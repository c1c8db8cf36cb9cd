#pragma once
// A workbook read back by a spreadsheet reader that is not ours: openpyxl, run by python3
// through leer_planilla.py.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// What openpyxl read: {"hoja", "celdas": {"A1": {"tipo", "valor", "formato"}}, "anchos"}; an
// empty object, with the reader's words in `motivo`, when it refused the file.
inline QJsonObject leida_por_openpyxl(const QString& ruta, QString& motivo) {
    QProcess lector;
    // Debian's own python3, the one python3-openpyxl serves (a PATH may name another first).
    lector.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BRISOLVEK_LECTOR_PLANILLAS), ruta});
    if (!lector.waitForFinished(60000) || lector.exitStatus() != QProcess::NormalExit || lector.exitCode() != 0) {
        motivo = QString::fromUtf8(lector.readAllStandardError()) + lector.errorString() +
                 QStringLiteral(" (python3 y python3-openpyxl los instala tools/setup.sh)");
        return {};
    }
    return QJsonDocument::fromJson(lector.readAllStandardOutput()).object();
}
