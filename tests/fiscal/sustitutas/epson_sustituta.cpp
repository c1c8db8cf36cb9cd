// A stand-in for Epson's fiscal library, built by the tests as "libEpsonFiscalInterface.so"
// and loaded by the program's own binding by name. It exports the eighteen C functions with
// the types of Epson's header (every result, number and length an `int`), answers each as
// Epson documents the call, through the simulated printer of the working folder
// ($BRISOLVEK_HOME): "último" is the last voucher CLOSED of the AFIP type asked, an input
// buffer is read before any answer is written, Cancelar ends the voucher in progress. It
// keeps a journal of every call with the bytes it received. Built once more without
// ImprimirCierreX (SUSTITUTA_SIN_CIERRE_X) for the library that lacks a function.
//
// For the tests only, it also exports SustitutaDiario (the journal: one line per call,
// "Funcion|argument|...=result", each byte outside printable ASCII as \xNN),
// SustitutaBorrarDiario, SustitutaRechazar (a function answers a code from now on),
// SustitutaQuitarRechazos, SustitutaMonotributo (the printer is registered as a monotributo
// issuer: its invoices are letter C). Epson's documentation does not say whether Cancelar moves
// "último": SustitutaCancelarNumera(1) makes a cancelled voucher take its number from now on
// (it is closed as a cancelled voucher, with no sale behind it), SustitutaCancelados lists
// those numbers since ("82:3,82:5"); by default Cancelar leaves "último" as it was.
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/impresora_fiscal_simulada.h"

#define SUSTITUTA_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

struct Sustituta {
    ImpresoraFiscalSimulada impresora{[] {
        return QDir(qEnvironmentVariable("BRISOLVEK_HOME")).filePath(ImpresoraFiscalSimulada::kCarpeta);
    }};
    QByteArray diario;
    bool cancelar_numera = false;
    bool abierto = false;  // a voucher is in progress
    QByteArray cancelados;
};

Sustituta& sustituta() {
    static Sustituta s;
    return s;
}

BibliotecaEpsonFiscal& simulada() { return sustituta().impresora.biblioteca(); }

QByteArray bytes(const QByteArray& valor) {
    QByteArray escrito;
    for (const char c : valor) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\' && c != '|') escrito += c;
        else escrito += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return escrito;
}

QByteArray texto(const char* valor) { return valor ? QByteArray(valor) : QByteArray(); }
QByteArray numero(qint64 valor) { return QByteArray::number(valor); }

template <class R>
R anotar(const char* funcion, const QList<QByteArray>& argumentos, R resultado) {
    QByteArray linea = funcion;
    for (const QByteArray& a : argumentos) linea += '|' + bytes(a);
    sustituta().diario += linea + '=' + numero(resultado) + '\n';
    return resultado;
}

// A buffer of the simulated printer copied into the caller's.
void copiar(const QByteArray& desde, char* hacia, qint64 largo) {
    if (!hacia || largo <= 0) return;
    std::memset(hacia, 0, static_cast<size_t>(largo));
    std::memcpy(hacia, desde.constData(), static_cast<size_t>(std::min<qint64>(desde.size(), largo)));
}

}  // namespace

SUSTITUTA_EXPORTA int ConfigurarVelocidad(int velocidad) {
    return anotar("ConfigurarVelocidad", {numero(velocidad)}, simulada().ConfigurarVelocidad(velocidad));
}

SUSTITUTA_EXPORTA int ConfigurarPuerto(const char* puerto) {
    return anotar("ConfigurarPuerto", {texto(puerto)}, simulada().ConfigurarPuerto(texto(puerto)));
}

SUSTITUTA_EXPORTA int Conectar() { return anotar("Conectar", {}, simulada().Conectar()); }

SUSTITUTA_EXPORTA int Desconectar() { return anotar("Desconectar", {}, simulada().Desconectar()); }

SUSTITUTA_EXPORTA int ConsultarDescripcionDeError(int codigo, char* buffer, int largo) {
    QByteArray propio(largo, '\0');
    const int r = simulada().ConsultarDescripcionDeError(codigo, propio, largo);
    copiar(propio, buffer, largo);
    return anotar("ConsultarDescripcionDeError", {numero(codigo), numero(largo)}, r);
}

SUSTITUTA_EXPORTA int ConsultarVersionDll(char* buffer, int largo, int* mayor, int* menor) {
    QByteArray propio(largo, '\0');
    qint32 m = 0;
    qint32 n = 0;
    const int r = simulada().ConsultarVersionDll(propio, largo, m, n);
    copiar(propio, buffer, largo);
    if (mayor) *mayor = m;
    if (menor) *menor = n;
    return anotar("ConsultarVersionDll", {numero(largo)}, r);
}

SUSTITUTA_EXPORTA int EstablecerCola(int linea, const char* t) {
    return anotar("EstablecerCola", {numero(linea), texto(t)}, simulada().EstablecerCola(linea, texto(t)));
}

SUSTITUTA_EXPORTA int CargarDatosCliente(const char* nombre, const char* nombre2, const char* domicilio, const char* domicilio2,
                                             const char* leyenda, int tipo_documento, const char* numero_documento,
                                             int condicion_iva) {
    const QList<QByteArray> a = {texto(nombre),  texto(nombre2), texto(domicilio), texto(domicilio2), texto(leyenda), numero(tipo_documento),
                                 texto(numero_documento), numero(condicion_iva)};
    return anotar("CargarDatosCliente", a, simulada().CargarDatosCliente(a[0], a[1], a[2], a[3], a[4], tipo_documento, a[6], condicion_iva));
}

SUSTITUTA_EXPORTA int AbrirComprobante(int tipo) {
    const int r = simulada().AbrirComprobante(tipo);
    if (r == 0) sustituta().abierto = true;
    return anotar("AbrirComprobante", {numero(tipo)}, r);
}

SUSTITUTA_EXPORTA int ImprimirItem(int id_modificador, const char* descripcion, const char* cantidad, const char* precio,
                                       int tasa_iva, int impuestos_extra, const char* valor7, int valor8,
                                       const char* codigo_interno, const char* valor10, int unidad_medida) {
    const QList<QByteArray> a = {numero(id_modificador), texto(descripcion), texto(cantidad), texto(precio),
                                 numero(tasa_iva),       numero(impuestos_extra), texto(valor7), numero(valor8),
                                 texto(codigo_interno),  texto(valor10),     numero(unidad_medida)};
    return anotar("ImprimirItem", a,
                  simulada().ImprimirItem(id_modificador, a[1], a[2], a[3], tasa_iva, impuestos_extra, a[6], valor8, a[8], a[9], unidad_medida));
}

SUSTITUTA_EXPORTA int CargarPago(int id_modificador, int codigo_pago, int cuotas, const char* monto, const char* texto1,
                                     const char* texto2, const char* texto3, const char* texto4) {
    const QList<QByteArray> a = {numero(id_modificador), numero(codigo_pago), numero(cuotas), texto(monto),
                                 texto(texto1),          texto(texto2),       texto(texto3),  texto(texto4)};
    return anotar("CargarPago", a, simulada().CargarPago(id_modificador, codigo_pago, cuotas, a[3], a[4], a[5], a[6], a[7]));
}

SUSTITUTA_EXPORTA int ConsultarTipoComprobanteActual(char* buffer, int largo) {
    QByteArray propio(largo, '\0');
    const int r = simulada().ConsultarTipoComprobanteActual(propio, largo);
    copiar(propio, buffer, largo);
    return anotar("ConsultarTipoComprobanteActual", {numero(largo)}, r);
}

SUSTITUTA_EXPORTA int ConsultarNumeroComprobanteUltimo(const char* tipo, char* buffer, int largo) {
    // The type is read before the buffer, which may be the same bytes, is written.
    const QByteArray clase = texto(tipo);
    QByteArray propio(largo, '\0');
    const int r = simulada().ConsultarNumeroComprobanteUltimo(clase, propio, largo);
    copiar(propio, buffer, largo);
    return anotar("ConsultarNumeroComprobanteUltimo", {clase, numero(largo)}, r);
}

SUSTITUTA_EXPORTA int CerrarComprobante() {
    const int r = simulada().CerrarComprobante();
    if (r == 0) sustituta().abierto = false;
    return anotar("CerrarComprobante", {}, r);
}

SUSTITUTA_EXPORTA int Cancelar() {
    Sustituta& s = sustituta();
    if (s.cancelar_numera && s.abierto) {
        // The voucher in progress ends as cancelled, under the next number of its AFIP type.
        QByteArray clase(64, '\0');
        simulada().ConsultarTipoComprobanteActual(clase, 64);
        const QByteArray nombre(clase.constData());
        const QByteArray tipo = nombre == "Tique Factura A" ? "81" : nombre == "Tique Factura B" ? "82" : nombre == "Tique Factura C" ? "111" : "83";
        if (simulada().CerrarComprobante() == 0) {
            QByteArray ultimo(32, '\0');
            simulada().ConsultarNumeroComprobanteUltimo(tipo, ultimo, 32);
            s.cancelados += (s.cancelados.isEmpty() ? "" : ",") + tipo + ':' + QByteArray(ultimo.constData());
            s.abierto = false;
            return anotar("Cancelar", {}, 0);
        }
    }
    const int r = simulada().Cancelar();
    if (r == 0) s.abierto = false;
    return anotar("Cancelar", {}, r);
}

SUSTITUTA_EXPORTA int ImprimirCierreZ() { return anotar("ImprimirCierreZ", {}, simulada().ImprimirCierreZ()); }

#ifndef SUSTITUTA_SIN_CIERRE_X
SUSTITUTA_EXPORTA int ImprimirCierreX() { return anotar("ImprimirCierreX", {}, simulada().ImprimirCierreX()); }
#endif

SUSTITUTA_EXPORTA int DescargarPeriodoPendiente(const char* carpeta) {
    return anotar("DescargarPeriodoPendiente", {texto(carpeta)}, simulada().DescargarPeriodoPendiente(texto(carpeta)));
}

// --- For the tests ---

SUSTITUTA_EXPORTA const char* SustitutaDiario() { return sustituta().diario.constData(); }

SUSTITUTA_EXPORTA void SustitutaBorrarDiario() { sustituta().diario.clear(); }

SUSTITUTA_EXPORTA void SustitutaQuitarRechazos() { sustituta().impresora.quitar_fallas(); }

SUSTITUTA_EXPORTA void SustitutaCancelarNumera(int numera) {
    sustituta().cancelar_numera = numera != 0;
    sustituta().cancelados.clear();
}

SUSTITUTA_EXPORTA const char* SustitutaCancelados() { return sustituta().cancelados.constData(); }

SUSTITUTA_EXPORTA void SustitutaRechazar(const char* funcion, int codigo) {
    sustituta().impresora.fallar(QString::fromLatin1(funcion), codigo);
}

SUSTITUTA_EXPORTA void SustitutaMonotributo(int monotributo) {
    sustituta().impresora.emisor_monotributo = [monotributo] { return monotributo != 0; };
}
