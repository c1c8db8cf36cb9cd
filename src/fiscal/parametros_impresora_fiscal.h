#pragma once
// What the fiscal facade's operations share: the model texts, the settings they read at
// the moment of use, and the conversions of what they send and log.
#include <QByteArray>
#include <QString>

namespace Impresora_Fiscal {

inline const QString kModeloEpson = QStringLiteral("Epson");
inline const QString kModeloHasar = QStringLiteral("Hasar");
inline const QString kModeloTM900 = QStringLiteral("Epson TM-T900FA");
inline const QString kModeloTM220 = QStringLiteral("Epson TM-U220AFII");
inline const QString kModeloFE = QStringLiteral("Factura Electronica A.F.I.P.");

inline const QString kOcupada = QStringLiteral("impresora_ocupada");
inline const QString kLista = QStringLiteral("impresora_on");
inline const QString kSi = QStringLiteral("Si");
inline const QString kNo = QStringLiteral("No");
// The one-character text the Epson interfaces take for an empty field.
inline const QString kMarcaVacio = QString(QChar(127));

// IF_Modelo, IF_Port, IF_velocidad as stored now.
QString modelo();
QString puerto();
QString velocidad();
bool es_modelo_TM(const QString& modelo);
// The printer as the user's messages name it: "la impresora '<model>' en el puerto '<port>'
// con velocidad '<speed>'", or "la impresora fiscal simulada (modelo '<model>')" when the
// configured model runs on the simulated printer.
QString impresora_para_mensaje(const QString& modelo);

// A text as the library's 8-bit characters (Windows-1252; a character it lacks is sent as "?").
QByteArray ansi(const QString& texto);
// The library's speed: the leading number of IF_velocidad, 0 when it has none, to the nearest whole.
qint32 velocidad_biblioteca(const QString& velocidad);
// The library's port: IF_Port without "COM" ("COM2" gives "2"; other case is kept), a
// device path in the library's form ("serial:/dev/ttyUSB0").
QByteArray puerto_biblioteca(const QString& puerto);
// "True" / "False", as Booleans are written in the log.
QString booleano(bool valor);
// The whole number of a text, rounded to even, within 16 or 32 bits; ErrorBrisolvek when
// the text is not a number (conversion) or the value does not fit (overflow).
qint32 entero(const QString& texto, int bits);
// IF_Port's last character as a port number.
qint32 numero_puerto(const QString& puerto, int bits);
// A number with at least `enteros` integer digits and exactly `decimales` decimals, the
// regional separator between them ("00000,0000").
QString con_ceros(double valor, int enteros, int decimales);
void log_P(const QString& mensaje);
// The "P" line that says an operation of the model runs on the simulated printer (none for
// a real device or a model without one).
void log_si_simulada(const QString& modelo);
void log_I(const QString& mensaje);
void log_E(const QString& mensaje);

}  // namespace Impresora_Fiscal
