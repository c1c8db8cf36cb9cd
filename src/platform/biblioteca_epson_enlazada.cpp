/*
 * Loads the fiscal printer's C library at run time and forwards each call to it through function
 * pointers. Every operation goes through funciones(), which on first use searches a list of
 * places, resolves all the functions and keeps the result in funciones_; later calls reuse it. A
 * failed search stores nothing, so the next call searches again, and the failure reaches the
 * caller as ErrorDispositivo. The library's own result codes are returned untouched, so callers
 * have both to handle: an exception for no library, a number for what the library answered.
 * instalada() and problema() run the same loading and turn its exception into an answer.
 */
#include "platform/biblioteca_epson_enlazada.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <type_traits>

#include "platform/bibliotecas_sistema.h"
#include "platform/error_dispositivo.h"

namespace {

const QString kOrigen = QStringLiteral("EpsonFiscalInterface");

// The library's C functions as its header declares them (cdecl): texts are 8-bit strings
// ended by code 0, every result, number and length an `int`, buffers belong to the caller.
extern "C" {
using FnEntero = int (*)(int);
using FnTexto = int (*)(const char*);
using FnNada = int (*)();
using FnDescripcion = int (*)(int codigo, char* buffer, int largo);
using FnVersion = int (*)(char* buffer, int largo, int* mayor, int* menor);
using FnCola = int (*)(int linea, const char* texto);
using FnCliente = int (*)(const char* nombre, const char* nombre2, const char* domicilio, const char* domicilio2, const char* leyenda,
                          int tipo_documento, const char* numero_documento, int condicion_iva);
using FnItem = int (*)(int id_modificador, const char* descripcion, const char* cantidad, const char* precio, int tasa_iva,
                       int impuestos_extra, const char* valor7, int valor8, const char* codigo_interno, const char* valor10,
                       int unidad_medida);
using FnPago = int (*)(int id_modificador, int codigo_pago, int cuotas, const char* monto, const char* texto1, const char* texto2,
                       const char* texto3, const char* texto4);
using FnTipoActual = int (*)(char* buffer, int largo);
using FnNumeroUltimo = int (*)(const char* tipo, char* buffer, int largo);
}

// Marked noreturn because funciones() ends in this call, with no reference left to return.
[[noreturn]] void no_cargada(const QString& descripcion) {
    throw ErrorDispositivo(ErrorDispositivo::kBibliotecaNoCargada, descripcion, kOrigen);
}

// The caller's buffer with room for largo bytes (it keeps what it holds).
char* con_lugar(QByteArray& buffer, qsizetype largo) {
    // Grows only: a buffer of 10 bytes with largo 64 becomes 64, the 54 new ones zero; one of 100
    // stays at 100.
    if (buffer.size() < largo) buffer.resize(largo, '\0');
    // The non-const data() detaches the array, so what the library writes does not show in other
    // QByteArrays that shared its bytes.
    return buffer.data();
}

}  // namespace

// The library handle and the pointers taken from it live together, because the pointers mean
// nothing without the library loaded. An instance becomes funciones_ only when resolver() found no
// function missing, so the operations call through the pointers without testing them.
struct BibliotecaEpsonEnlazada::Funciones {
    QLibrary biblioteca;
    FnEntero ConfigurarVelocidad = nullptr;
    FnTexto ConfigurarPuerto = nullptr;
    FnNada Conectar = nullptr;
    FnNada Desconectar = nullptr;
    FnDescripcion ConsultarDescripcionDeError = nullptr;
    FnVersion ConsultarVersionDll = nullptr;
    FnCola EstablecerCola = nullptr;
    FnCliente CargarDatosCliente = nullptr;
    FnEntero AbrirComprobante = nullptr;
    FnItem ImprimirItem = nullptr;
    FnPago CargarPago = nullptr;
    FnTipoActual ConsultarTipoComprobanteActual = nullptr;
    FnNumeroUltimo ConsultarNumeroComprobanteUltimo = nullptr;
    FnNada CerrarComprobante = nullptr;
    FnNada Cancelar = nullptr;
    FnNada ImprimirCierreZ = nullptr;
    FnNada ImprimirCierreX = nullptr;
    FnTexto DescargarPeriodoPendiente = nullptr;

    // Resolves every function; the name of the first one missing, or "".
    QString resolver() {
        QString falta;
        // Goes on after a miss but keeps just the first name: with Conectar and Cancelar both
        // absent, falta is "Conectar".
        const auto una = [&](auto& destino, const char* nombre) {
            // The cast takes its type from the field itself, so a field declared with the wrong
            // signature still compiles; each field must match the library's header.
            destino = reinterpret_cast<std::remove_reference_t<decltype(destino)>>(biblioteca.resolve(nombre));
            if (!destino && falta.isEmpty()) falta = QString::fromLatin1(nombre);
        };
        una(ConfigurarVelocidad, "ConfigurarVelocidad");
        una(ConfigurarPuerto, "ConfigurarPuerto");
        una(Conectar, "Conectar");
        una(Desconectar, "Desconectar");
        una(ConsultarDescripcionDeError, "ConsultarDescripcionDeError");
        una(ConsultarVersionDll, "ConsultarVersionDll");
        una(EstablecerCola, "EstablecerCola");
        una(CargarDatosCliente, "CargarDatosCliente");
        una(AbrirComprobante, "AbrirComprobante");
        una(ImprimirItem, "ImprimirItem");
        una(CargarPago, "CargarPago");
        una(ConsultarTipoComprobanteActual, "ConsultarTipoComprobanteActual");
        una(ConsultarNumeroComprobanteUltimo, "ConsultarNumeroComprobanteUltimo");
        una(CerrarComprobante, "CerrarComprobante");
        una(Cancelar, "Cancelar");
        una(ImprimirCierreZ, "ImprimirCierreZ");
        una(ImprimirCierreX, "ImprimirCierreX");
        una(DescargarPeriodoPendiente, "DescargarPeriodoPendiente");
        return falta;
    }
};

// Loads nothing. The function is kept rather than its value, so a folder configured later is still
// seen by the next search.
BibliotecaEpsonEnlazada::BibliotecaEpsonEnlazada(std::function<QString()> carpeta_configurada, QString carpeta_programa)
    : carpetaConfigurada_(std::move(carpeta_configurada)), carpetaPrograma_(std::move(carpeta_programa)) {}

// Defined here because Funciones is complete only in this file. It does not call Desconectar, and
// destroying a QLibrary does not unload it.
BibliotecaEpsonEnlazada::~BibliotecaEpsonEnlazada() = default;

// No function, an empty setting and one of blanks alone all count as no folder configured.
QString BibliotecaEpsonEnlazada::configurada() const { return carpetaConfigurada_ ? carpetaConfigurada_().trimmed() : QString(); }

// In order of preference: the configured folder, the program's folder, then the bare file name,
// which leaves the search to the system's loader. funciones() tells that last entry apart by
// comparing it with kArchivo.
QStringList BibliotecaEpsonEnlazada::lugares() const {
    QStringList lista;
    if (const QString carpeta = configurada(); !carpeta.isEmpty()) lista << QDir(carpeta).filePath(kArchivo);
    lista << QDir(carpetaPrograma_).filePath(kArchivo) << kArchivo;
    return lista;
}

namespace {

QString en_palabras(const QString& lugar) {
    return lugar == BibliotecaEpsonEnlazada::kArchivo ? QStringLiteral("la ruta de bibliotecas del sistema") : lugar;
}

}  // namespace

// Names the places of lugares() alone, not the files in the system's folders that funciones() adds
// when the bare name fails.
QString BibliotecaEpsonEnlazada::lugares_en_palabras() const {
    QStringList palabras;
    for (const QString& lugar : lugares()) palabras << en_palabras(lugar);
    return palabras.join(QStringLiteral("; "));
}

// Set by funciones() together with funciones_, once a library proves complete.
QString BibliotecaEpsonEnlazada::ruta() const { return ruta_; }

// Full paths of the files that exist, whether or not they load. carpetasSistema_, when set, takes
// the place of the real list of folders.
QStringList BibliotecaEpsonEnlazada::en_carpetas_del_sistema() const {
    QStringList archivos;
    for (const QString& carpeta : carpetasSistema_ ? carpetasSistema_() : Bibliotecas_Sistema::carpetas())
        if (const QString archivo = QDir(carpeta).filePath(kArchivo); QFileInfo::exists(archivo)) archivos << archivo;
    return archivos;
}

// True does not promise that the library works: a configured folder is enough, even with no file
// in it. It may load the library as a side effect.
bool BibliotecaEpsonEnlazada::instalada() {
    if (funciones_) return true;
    // A named folder, or a file in the program's folder, is a library the shop means to use:
    // if it does not load, the operations say why.
    if (!configurada().isEmpty() || QFileInfo::exists(QDir(carpetaPrograma_).filePath(kArchivo))) return true;
    // With no folder configured and no file beside the program, only the system's path can still
    // provide it.
    try {
        funciones();
        return true;
    } catch (const ErrorDispositivo&) {
        // One on the system's path that does not load is installed all the same.
        return !en_carpetas_del_sistema().isEmpty();
    }
}

// Empty both when nothing is installed and when the library loads; instalada() tells the two
// apart.
QString BibliotecaEpsonEnlazada::problema() {
    if (!instalada()) return QString();
    try {
        funciones();
        return QString();
    } catch (const ErrorDispositivo& e) {
        // Keeps the reason and drops the list of places: "no se pudo cargar X: otra arquitectura
        // (se buscó en: …)" becomes "no se pudo cargar X: otra arquitectura". The message for a
        // library not found has no such parenthesis and stays whole.
        return e.descripcion().section(QStringLiteral(" (se buscó en: "), 0, 0);
    }
}

const BibliotecaEpsonEnlazada::Funciones& BibliotecaEpsonEnlazada::funciones() {
    if (funciones_) return *funciones_;
    QStringList intentos;
    QString primer_problema;  // of the first file found that did not load
    QStringList archivos = lugares();
    bool sistema_leido = false;
    // By index, since the body may append to archivos; a range-for would be left with invalid
    // iterators.
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        // A copy, not a reference, because the append below can move the list's elements.
        const QString lugar = archivos[i];
        // A new instance for each place, so nothing of a failed attempt carries over to the next.
        auto f = std::make_unique<Funciones>();
        f->biblioteca.setFileName(lugar);
        if (!f->biblioteca.load()) {
            intentos << en_palabras(lugar) + QStringLiteral(" (") + f->biblioteca.errorString() + QLatin1Char(')');
            if (lugar == kArchivo && !sistema_leido) {
                // The name did not load: a file of that name in the loader's folders is tried
                // by its path, so a library there that cannot be used is named with its reason.
                sistema_leido = true;
                // Appended at the end, so the loop reaches these paths after the bare name.
                archivos << en_carpetas_del_sistema();
            } else if (lugar != kArchivo && QFileInfo::exists(lugar) && primer_problema.isEmpty()) {
                // Only a file that exists gets here; a place without one is just listed in
                // intentos. The first such file is the one reported, even if others fail after it.
                primer_problema = QStringLiteral("no se pudo cargar ") + lugar + QStringLiteral(": ") +
                                  (Bibliotecas_Sistema::otra_arquitectura(lugar) ? QStringLiteral("otra arquitectura")
                                                                                   : f->biblioteca.errorString());
            }
            continue;
        }
        // Read after loading, since QLibrary may complete the name it was given with a prefix or
        // suffix.
        const QString cargada = f->biblioteca.fileName();
        // An incomplete library ends the search: the places after it are not tried, so one in the
        // configured folder hides a good one beside the program.
        if (const QString falta = f->resolver(); !falta.isEmpty())
            no_cargada(QStringLiteral("no se pudo cargar ") + cargada + QStringLiteral(": le falta la función ") + falta);
        ruta_ = cargada;
        funciones_ = std::move(f);
        return *funciones_;
    }
    // A file that was there but failed explains more than "not found", so its reason leads and the
    // places follow.
    if (!primer_problema.isEmpty())
        no_cargada(primer_problema + QStringLiteral(" (se buscó en: ") + intentos.join(QStringLiteral("; ")) + QLatin1Char(')'));
    no_cargada(QStringLiteral("no se encontró la biblioteca ") + kArchivo + QStringLiteral("; se buscó en: ") +
               intentos.join(QStringLiteral("; ")));
}

qint32 BibliotecaEpsonEnlazada::ConfigurarVelocidad(qint32 velocidad) { return funciones().ConfigurarVelocidad(velocidad); }

// constData() ends in a zero byte and is not null even for an empty array, so the library gets ""
// rather than a null pointer. A zero byte inside the text would end it early.
qint32 BibliotecaEpsonEnlazada::ConfigurarPuerto(const QByteArray& puerto) { return funciones().ConfigurarPuerto(puerto.constData()); }

qint32 BibliotecaEpsonEnlazada::Conectar() { return funciones().Conectar(); }

qint32 BibliotecaEpsonEnlazada::Desconectar() { return funciones().Desconectar(); }

// funciones() comes first, so a library that does not load throws before the buffer is touched.
// Afterwards the buffer keeps its full size: the text ends at its first zero byte, not at size().
qint32 BibliotecaEpsonEnlazada::ConsultarDescripcionDeError(qint32 codigo, QByteArray& buffer, qint32 largo) {
    const Funciones& f = funciones();
    return f.ConsultarDescripcionDeError(codigo, con_lugar(buffer, largo), largo);
}

qint32 BibliotecaEpsonEnlazada::ConsultarVersionDll(QByteArray& buffer, qint32 largo, qint32& mayor, qint32& menor) {
    // The library the sales use, wherever it was found.
    const Funciones& f = funciones();
    int m = 0;
    int n = 0;
    const int r = f.ConsultarVersionDll(con_lugar(buffer, largo), largo, &m, &n);
    // Copied whatever r is; both are 0 if the library wrote neither.
    mayor = m;
    menor = n;
    return r;
}

qint32 BibliotecaEpsonEnlazada::EstablecerCola(qint32 linea, const QByteArray& texto) {
    return funciones().EstablecerCola(linea, texto.constData());
}

// Five texts in a row share one type, so swapping two would compile unnoticed; keep the order of
// FnCliente.
qint32 BibliotecaEpsonEnlazada::CargarDatosCliente(const QByteArray& nombre, const QByteArray& nombre2, const QByteArray& domicilio,
                                                   const QByteArray& domicilio2, const QByteArray& leyenda, qint32 tipo_documento,
                                                   const QByteArray& numero_documento, qint32 condicion_iva) {
    return funciones().CargarDatosCliente(nombre.constData(), nombre2.constData(), domicilio.constData(), domicilio2.constData(),
                                          leyenda.constData(), tipo_documento, numero_documento.constData(), condicion_iva);
}

qint32 BibliotecaEpsonEnlazada::AbrirComprobante(qint32 tipo) { return funciones().AbrirComprobante(tipo); }

// Quantity and price travel as text, already formatted by the caller; nothing here checks or
// converts them.
qint32 BibliotecaEpsonEnlazada::ImprimirItem(qint32 id_modificador, const QByteArray& descripcion, const QByteArray& cantidad,
                                             const QByteArray& precio, qint32 tasa_iva, qint32 impuestos_extra,
                                             const QByteArray& valor7, qint32 valor8, const QByteArray& codigo_interno,
                                             const QByteArray& valor10, qint32 unidad_medida) {
    return funciones().ImprimirItem(id_modificador, descripcion.constData(), cantidad.constData(), precio.constData(), tasa_iva,
                                    impuestos_extra, valor7.constData(), valor8, codigo_interno.constData(), valor10.constData(),
                                    unidad_medida);
}

qint32 BibliotecaEpsonEnlazada::CargarPago(qint32 id_modificador, qint32 codigo_pago, qint32 cuotas, const QByteArray& monto,
                                           const QByteArray& texto1, const QByteArray& texto2, const QByteArray& texto3,
                                           const QByteArray& texto4) {
    return funciones().CargarPago(id_modificador, codigo_pago, cuotas, monto.constData(), texto1.constData(), texto2.constData(),
                                  texto3.constData(), texto4.constData());
}

qint32 BibliotecaEpsonEnlazada::ConsultarTipoComprobanteActual(QByteArray& buffer, qint32 largo) {
    const Funciones& f = funciones();
    return f.ConsultarTipoComprobanteActual(con_lugar(buffer, largo), largo);
}

qint32 BibliotecaEpsonEnlazada::ConsultarNumeroComprobanteUltimo(const QByteArray& tipo, QByteArray& buffer, qint32 largo) {
    const Funciones& f = funciones();
    // The type is read from its own bytes, apart from the buffer that receives the number.
    const QByteArray t = tipo;
    // If tipo and buffer are the same array, t still shares its bytes, which forces con_lugar() to
    // detach the buffer and leaves t's pointer valid.
    return f.ConsultarNumeroComprobanteUltimo(t.constData(), con_lugar(buffer, largo), largo);
}

qint32 BibliotecaEpsonEnlazada::CerrarComprobante() { return funciones().CerrarComprobante(); }

qint32 BibliotecaEpsonEnlazada::Cancelar() { return funciones().Cancelar(); }

qint32 BibliotecaEpsonEnlazada::ImprimirCierreZ() { return funciones().ImprimirCierreZ(); }

qint32 BibliotecaEpsonEnlazada::ImprimirCierreX() { return funciones().ImprimirCierreX(); }

qint32 BibliotecaEpsonEnlazada::DescargarPeriodoPendiente(const QByteArray& carpeta) {
    return funciones().DescargarPeriodoPendiente(carpeta.constData());
}
