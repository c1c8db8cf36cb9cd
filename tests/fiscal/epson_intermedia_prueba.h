#pragma once
// Epson's library between the program and another one (the stand-in, the simulated printer):
// every call of a voucher or of the connection goes through `llamar` with its name, which
// runs it (`hacer`) or answers something else, as the test's faults decide; the description
// of a code, the version and the reports go straight through. The queries also say what a
// silent printer answers (`callada`: nothing in the buffer), for the faults that need it.
#include <QString>
#include <functional>

#include "platform/biblioteca_epson_fiscal.h"

class EpsonIntermedia : public BibliotecaEpsonFiscal {
public:
    explicit EpsonIntermedia(BibliotecaEpsonFiscal& b) : b_(b) {}

    qint32 ConfigurarVelocidad(qint32 v) override { return llamar(QStringLiteral("ConfigurarVelocidad"), [&] { return b_.ConfigurarVelocidad(v); }); }
    qint32 ConfigurarPuerto(const QByteArray& p) override { return llamar(QStringLiteral("ConfigurarPuerto"), [&] { return b_.ConfigurarPuerto(p); }); }
    qint32 Conectar() override { return llamar(QStringLiteral("Conectar"), [&] { return b_.Conectar(); }); }
    qint32 Desconectar() override { return llamar(QStringLiteral("Desconectar"), [&] { return b_.Desconectar(); }); }
    qint32 ConsultarDescripcionDeError(qint32 c, QByteArray& buffer, qint32 largo) override {
        return b_.ConsultarDescripcionDeError(c, buffer, largo);
    }
    qint32 ConsultarVersionDll(QByteArray& buffer, qint32 largo, qint32& mayor, qint32& menor) override {
        return b_.ConsultarVersionDll(buffer, largo, mayor, menor);
    }
    qint32 EstablecerCola(qint32 l, const QByteArray& t) override {
        return llamar(QStringLiteral("EstablecerCola"), [&] { return b_.EstablecerCola(l, t); });
    }
    qint32 CargarDatosCliente(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d, const QByteArray& e, qint32 f,
                              const QByteArray& g, qint32 h) override {
        return llamar(QStringLiteral("CargarDatosCliente"), [&] { return b_.CargarDatosCliente(a, b, c, d, e, f, g, h); });
    }
    qint32 AbrirComprobante(qint32 t) override { return llamar(QStringLiteral("AbrirComprobante"), [&] { return b_.AbrirComprobante(t); }); }
    qint32 ImprimirItem(qint32 a, const QByteArray& b, const QByteArray& c, const QByteArray& d, qint32 e, qint32 f, const QByteArray& g, qint32 h,
                        const QByteArray& i, const QByteArray& j, qint32 k) override {
        return llamar(QStringLiteral("ImprimirItem"), [&] { return b_.ImprimirItem(a, b, c, d, e, f, g, h, i, j, k); });
    }
    qint32 CargarPago(qint32 a, qint32 b, qint32 c, const QByteArray& d, const QByteArray& e, const QByteArray& f, const QByteArray& g,
                      const QByteArray& h) override {
        return llamar(QStringLiteral("CargarPago"), [&] { return b_.CargarPago(a, b, c, d, e, f, g, h); });
    }
    qint32 ConsultarTipoComprobanteActual(QByteArray& buffer, qint32 largo) override {
        return llamar(QStringLiteral("ConsultarTipoComprobanteActual"), [&] { return b_.ConsultarTipoComprobanteActual(buffer, largo); },
                      [&] { return nada(buffer); });
    }
    qint32 ConsultarNumeroComprobanteUltimo(const QByteArray& t, QByteArray& buffer, qint32 largo) override {
        return llamar(QStringLiteral("ConsultarNumeroComprobanteUltimo"), [&] { return b_.ConsultarNumeroComprobanteUltimo(t, buffer, largo); },
                      [&] { return nada(buffer); });
    }
    qint32 CerrarComprobante() override { return llamar(QStringLiteral("CerrarComprobante"), [&] { return b_.CerrarComprobante(); }); }
    qint32 Cancelar() override { return llamar(QStringLiteral("Cancelar"), [&] { return b_.Cancelar(); }); }
    qint32 ImprimirCierreZ() override { return b_.ImprimirCierreZ(); }
    qint32 ImprimirCierreX() override { return b_.ImprimirCierreX(); }
    qint32 DescargarPeriodoPendiente(const QByteArray& c) override { return b_.DescargarPeriodoPendiente(c); }

protected:
    // The call named `funcion`: `hacer` runs it on the library behind; `callada`, where given,
    // answers as a silent printer does.
    virtual qint32 llamar(const QString& funcion, const std::function<qint32()>& hacer, const std::function<qint32()>& callada = nullptr) = 0;

private:
    static qint32 nada(QByteArray& buffer) {
        buffer.fill('\0');
        return 0;
    }
    BibliotecaEpsonFiscal& b_;
};
