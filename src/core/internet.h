#pragma once
// The client of the maker's web server: connectivity, page fetch and download.
//
// Every request carries a time limit, so nothing waits forever. While a request runs,
// a local event loop keeps the windows responsive; a second web operation started from
// an event handler meanwhile is refused (ErrorBrisolvek kEnCurso) instead of nesting.
// Addresses with https are checked against the system's certificates; redirects never
// go from https to http.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QSslCertificate;

// The update area of the configuration tab (`Progress_download`, `Label_actualizar`
// indexes 0 and 1, `Command_actualizar`). The tab registers itself once it exists;
// until then the download and the update write to nothing and the button reads "".
class AreaActualizacion {
public:
    virtual ~AreaActualizacion() = default;
    virtual void progreso(int valor) = 0;  // Progress_download, 0 to 100
    virtual void mostrar_progreso(bool visible) = 0;
    virtual void etiqueta(int indice, const QString& texto) = 0;  // Label_actualizar(indice)
    virtual void mostrar_etiqueta(int indice, bool visible) = 0;
    virtual QString texto_boton() const = 0;  // Command_actualizar's caption
    virtual void boton(const QString& texto, bool habilitado) = 0;
};

namespace Internet_functions {

// Error numbers of the web client (ErrorBrisolvek::numero).
inline constexpr long kEnCurso = 10;         // another web operation is waiting
inline constexpr long kRespuestaHttp = 3100; // the server answered with an error status
inline constexpr long kRed = 3200;           // no answer: refused, time limit, certificate, …
inline constexpr long kNoSeguro = 3300;      // an address that is not https where one is required

// Setting of "PARAMETROS" with the server's base address, and its default.
inline const QString kClaveServidor = QStringLiteral("servidor_web");
inline const QString kServidorPorDefecto = QStringLiteral("https://www.brisolvek.com.ar");

// The base address in use, without a trailing "/".
QString direccion_servidor();
// The base address followed by ruta ("/get_info.php?action=…").
QString url_servidor(const QString& ruta);

// A value for a query: its Windows-1252 bytes, every byte but A-Z a-z 0-9 - . _ ~
// written as "%" and two upper-case hexadecimal digits, so no text can add keys.
QString codificar_valor_consulta(const QString& valor);
// "/get_info.php?action=" action, then "&" key "=" value for each further pair, in order.
QString consulta_info(const QString& accion, const QList<QPair<QString, QString>>& valores = {});

// The running program's version, "major.minor.revision".
QString version_programa();

// True when the computer has a network interface up with a routable address.
// Nothing is sent over the network.
bool hay_conexion_internet();

// Whether this computer gets through to the server of `url`: its name found, and the server
// answering a connection to its port (accepting or refusing it) within the request limit.
// Another web operation in progress counts as no answer (it is logged).
enum class Alcance { Alcanzado, NoEncontrado, SinRespuesta };
Alcance alcanzar_servidor(const QString& url);

// The text of the page at url, blanks around it removed: an HTML page's text content (what a
// browser shows of it, markup left out), any other answer the text itself; decoded by the
// charset the answer names, else the one a page names, else UTF-8. A failure (no answer within
// the limit, an error status, a refused connection) logs "ER IEXPLORER001 - …", ends the busy
// state and gives "".
QString get_url_text(const QString& url);
// The same, telling a failure (nullopt, after the same log line) from an empty page.
std::optional<QString> leer_pagina(const QString& url);
// The same within limiteMs in all, connection included: for the exchanges nobody asked
// for (the start-up's version check, the usage report), which must never hold the user
// up when the server accepts the connection and does not answer.
std::optional<QString> leer_pagina(const QString& url, int limiteMs);

// Limits of those exchanges: at start, and at exit once the window has gone.
inline constexpr int kLimiteConsultaInicioMs = 3000;
inline constexpr int kLimiteConsultaSalidaMs = 2000;

// Copies the answer's body to ruta in chunks of 1024 bytes, showing progress on the
// update area. The file is replaced only by a complete, successful download; any
// failure throws ErrorBrisolvek and leaves an existing file as it was.
void download_file(const QString& url, const QString& ruta);

// The update area in use (nullptr until the configuration tab registers).
void registrar_area_actualizacion(AreaActualizacion* area);
AreaActualizacion* area_actualizacion();

// The whole number that identifies this installation: read from "PARAMETROS"
// "id_instalacion", drawn at random and stored the first time.
QString id_instalacion();

// A plain HTTP request, for the uploads and the SOAP posts: waits with the same guard.
struct RespuestaHttp {
    int estado = 0;     // HTTP status, 0 when no answer came
    QByteArray cuerpo;
    QString error;      // empty when the exchange itself worked
    long numero = 0;    // the network error number when error is set
};
struct OpcionesPost {
    // Further request headers, in order. An empty non-null value sends the header empty;
    // a null value leaves the header out.
    QList<QPair<QByteArray, QByteArray>> encabezados;
    // Bound of the whole exchange, and of any wait for data, in milliseconds (0: the normal
    // request limit).
    int limiteMs = 0;
    // While waiting, no keyboard or mouse input reaches any window.
    bool sinEntradaUsuario = false;
};
RespuestaHttp enviar_post(const QString& url, const QByteArray& tipoContenido, const QByteArray& cuerpo,
                          const OpcionesPost& opciones = {});

// Switches for tests only; nothing in the program or its settings calls them.
namespace pruebas {
// Fixes the connectivity answer (-1 gives the real test back, 0 no, 1 yes).
void fijar_conexion(int estado);
// Time limit of every request in milliseconds (0 restores the normal limit).
void fijar_tiempo_limite(int milisegundos);
// Bounds the exchanges that carry their own limit (OpcionesPost::limiteMs, the tax
// authority's) to this many milliseconds at most (0 gives their own limit back).
void fijar_limite_propio(int milisegundos);
// Ends every wait for an answer now in progress as its time limit would: a test server that
// withholds an answer on purpose calls it, so that a slow machine's late answer is never
// taken for silence and a withheld one costs no time.
void vencer_esperas();
// Resolves host names with `resolver` (nullopt: the name is not found) instead of the
// system's resolver; an empty function gives the system's back.
void fijar_resolver(std::function<std::optional<QHostAddress>(const QString& nombre)> resolver);
// Trusts this certificate as an authority besides the system's (a test server's own);
// a null certificate forgets it. Hostnames and dates are still checked.
void confiar_certificado(const QSslCertificate& certificado);
}  // namespace pruebas

}  // namespace Internet_functions
