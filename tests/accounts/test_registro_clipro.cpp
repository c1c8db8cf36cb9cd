// The register of clients and providers without windows: the tab's search as a table of
// cases, the add dialog's look-ups and checks, and what insert and update store.
#include <gtest/gtest.h>

#include "accounts/registro_clipro.h"
#include "core/db_functions.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using namespace Registro_Clipro;

// Returns void because gtest's ASSERT macros only compile in void functions. It writes straight to
// the table instead of going through insertar, so the search tests do not depend on that function.
// The kind is a QVariant so that a record can also be stored with none.
void registrar(const QString& nombre, const QString& cuit, const QString& direccion, const QVariant& tipoRecord,
               const QString& tipoDoc = QStringLiteral("CUIT")) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, TIPO_RECORD, TIPO_DOC) VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("Internal"), {nombre, cuit, direccion, tipoRecord, tipoDoc}));
}

// The names a search finds, in order.
QStringList buscar(const QString& tipo, const QString& texto) {
    // Runs the module's own query with the module's own parameters, so a change to either shows up
    // in the table of cases.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(kConsultaBusqueda, QStringLiteral("Internal"), parametros_busqueda(tipo, texto));
    // Several cases expect no names at all; without this check a result of Nada could pass for a
    // search that found nothing.
    EXPECT_NE(filas.resultado(), DB_Functions::Filas::Resultado::Nada) << texto.toStdString();
    QStringList nombres;
    // The column comes first and the row second in valor, the reverse of the grid's CellText.
    for (int f = 0; f < filas.cantidad_filas(); ++f) nombres << filas.valor(2, f).toString();
    return nombres;
}

class RegistroCliproTest : public ::testing::Test {
protected:
    // The records are chosen to collide: two share a surname, one holds a literal "%", one a quote
    // and one an underscore. Juan goes in before Ana, so a list with Ana first proves the order is
    // by name and not by insertion.
    RegistroCliproTest() {
        registrar(QStringLiteral("Pérez Juan"), QStringLiteral("20-12345678-6"), QStringLiteral("Belgrano 100"), kCliente);
        registrar(QStringLiteral("Pérez Ana"), QStringLiteral("27-99999999-1"), QString(), kCliente);
        registrar(QStringLiteral("Muñoz 100% Hnos"), QStringLiteral("30-11111111-2"), QStringLiteral("Av. Sáenz 5"), kCliente);
        registrar(QStringLiteral("O'Brien SRL"), QString(), QStringLiteral("Calle_1"), QStringLiteral("Proveedor Servicios"));
        registrar(QStringLiteral("Distribuidora Norte"), QString(), QString(), kProveedorMercaderia);
        // A null kind: the case that searches "Sin tipo" among the clients must not find it.
        registrar(QStringLiteral("Sin tipo"), QStringLiteral("20-1"), QString(), QVariant());
    }
    // As a member it is built before the constructor body runs, so the inserts there already have
    // their database.
    BasesDemo bases;
    DialogosGuion dialogos;
};

TEST_F(RegistroCliproTest, LaBusquedaFiltraPorTipoYTextoComoSeEscribio) {
    struct Caso {
        QString tipo, texto;
        QStringList esperados;
    };
    // Juan's record joins to "Pérez Juan 20-12345678-6 Belgrano 100", which is why "Juan 20" finds
    // him and why "100%" finds him beside the Muñoz record. Ana has no address, yet "Ana 27-9"
    // must still find her. The kind may be given in part: "Proveedor" reaches a "Proveedor
    // Servicios". The lone quote finds no client because the only name with one belongs to a
    // supplier.
    const QList<Caso> casos = {
        // An empty text lists every record of the kind, by name; no kind matches no search.
        {kCliente, QString(), {"Muñoz 100% Hnos", "Pérez Ana", "Pérez Juan"}},
        {QStringLiteral("Proveedor Servicios"), QString(), {"O'Brien SRL"}},
        {kProveedorMercaderia, QString(), {"Distribuidora Norte"}},
        {QStringLiteral("Proveedor Varios"), QString(), {}},
        {kCliente, QStringLiteral("Sin tipo"), {}},
        // Name, number and address joined by single blanks.
        {kCliente, QStringLiteral("Juan 20"), {"Pérez Juan"}},
        {kCliente, QStringLiteral("Ana 27-9"), {"Pérez Ana"}},
        {kCliente, QStringLiteral("Juan 20-12345678-6 Belgrano"), {"Pérez Juan"}},
        // "%" and "_" stay patterns.
        {kCliente, QStringLiteral("Pérez%Belgrano"), {"Pérez Juan"}},
        {kCliente, QStringLiteral("P_rez A"), {"Pérez Ana"}},
        {kCliente, QStringLiteral("100%"), {"Muñoz 100% Hnos", "Pérez Juan"}},
        // A quote is an ordinary character.
        {QStringLiteral("Proveedor"), QStringLiteral("O'Brien"), {"O'Brien SRL"}},
        {kCliente, QStringLiteral("'"), {}},
        // ñ and accented vowels in either case.
        {kCliente, QStringLiteral("MUÑOZ"), {"Muñoz 100% Hnos"}},
        {kCliente, QStringLiteral("pÉrez"), {"Pérez Ana", "Pérez Juan"}},
        {kCliente, QStringLiteral("SÁENZ"), {"Muñoz 100% Hnos"}},
    };
    // EXPECT lets the remaining cases run after a failure, and the kind and text in the message
    // tell which one failed.
    for (const Caso& c : casos) EXPECT_EQ(buscar(c.tipo, c.texto), c.esperados) << c.tipo.toStdString() << " / " << c.texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(RegistroCliproTest, LasBusquedasDelAltaSonLigadas) {
    // Both Pérez records match; the answer is Ana's although Juan was registered first.
    EXPECT_EQ(cuit_por_nombre(QStringLiteral("pérez")), QStringLiteral("27-99999999-1"));
    EXPECT_EQ(cuit_por_nombre(QStringLiteral("O'Brien")), QString());  // a record without a number
    EXPECT_EQ(cuit_por_nombre(QStringLiteral("Nadie")), QString());
    // The count comes back as text. Number and document kind must both match: the same digits
    // without hyphens, or the same number under kDni, count zero.
    EXPECT_EQ(cantidad_con_documento(QStringLiteral("20-12345678-6"), kCuit), QStringLiteral("1"));
    EXPECT_EQ(cantidad_con_documento(QStringLiteral("20123456786"), kCuit), QStringLiteral("0"));
    EXPECT_EQ(cantidad_con_documento(QStringLiteral("20-12345678-6"), kDni), QStringLiteral("0"));
    // Joined into the SQL text, this value would make the condition true for every record; bound,
    // it is just a number nobody has.
    EXPECT_EQ(cantidad_con_documento(QStringLiteral("x' OR '1'='1"), kCuit), QStringLiteral("0"));
}

TEST_F(RegistroCliproTest, InsertarYModificarGuardanLoEscritoYElDescuentoComoNumero) {
    Registro r;
    r.nombre = QStringLiteral("L'Atelier Ñandú");
    r.cuit = QStringLiteral("20-12345678-6");
    r.tipo_doc = kDni;
    r.tipo = kConsumidorFinal;
    r.tipo_record = kCliente;
    // Typed with a decimal comma, it must reach the table as the number 12.5.
    r.descuento = QStringLiteral("12,5");
    r.email = QStringLiteral("a@b.c");
    ASSERT_TRUE(insertar(r));
    const QString id = valor_interno(QStringLiteral("SELECT ID FROM Brisolvek_clientes WHERE NOMBRE = ?"), {r.nombre});
    // In SQL, joining a NULL with || makes the whole result NULL, hence the IFNULL calls. They
    // also tell the two unset fields apart: the phone is stored as NULL, BORRABLE as an empty
    // string.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO || '|' || IFNULL(TELEFONO, 'null') || '|' || IFNULL(BORRABLE, 'null') || '|' || TIPO_DOC "
                                   "FROM Brisolvek_clientes WHERE ID = ?"),
                    {id}),
              QStringLiteral("12.5|null||DNI"));

    const DB_Functions::Filas filas = leer_filas(id.toLongLong());
    ASSERT_TRUE(filas.es_tabla());
    Registro leido = registro_de(filas);
    EXPECT_EQ(leido.nombre, r.nombre);
    // The way back turns the stored 12.5 into text with a comma again.
    EXPECT_EQ(leido.descuento, QStringLiteral("12,5"));
    // modificar does not refuse a text that is no number: it succeeds and stores zero, so
    // rejecting "abc" is left to the checks made before saving.
    leido.descuento = QStringLiteral("abc");
    leido.telefono = QStringLiteral("011 'interno' 2");
    ASSERT_TRUE(modificar(id.toLongLong(), leido));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO || '|' || TELEFONO || '|' || BORRABLE FROM Brisolvek_clientes WHERE ID = ?"), {id}),
              QStringLiteral("0.0|011 'interno' 2|"));
}

// A plain TEST without the fixture: these rules are called directly, with no records registered.
TEST(RegistroCliproReglas, ReglasDeLosCampos) {
    EXPECT_TRUE(tipo_doc_elegible(kConsumidorFinal));
    EXPECT_FALSE(tipo_doc_elegible(QStringLiteral("I - IVA RESPONSABLE INSCRIPTO")));
    EXPECT_EQ(tipo_doc_mostrado(QStringLiteral("DNI")), kDni);
    // A missing kind and an unknown one such as "LE" both fall back to kCuit.
    EXPECT_EQ(tipo_doc_mostrado(QString()), kCuit);
    EXPECT_EQ(tipo_doc_mostrado(QStringLiteral("LE")), kCuit);
    EXPECT_EQ(condicion_mostrada(QString()), kConsumidorFinal);
    EXPECT_FALSE(lleva_descuento(kProveedorMercaderia));
    EXPECT_TRUE(lleva_descuento(QStringLiteral("Proveedor Servicios")));
    // "N" blocks deletion, while an unset mark allows it.
    EXPECT_FALSE(Registro_Clipro::es_borrable(QStringLiteral("N")));
    EXPECT_TRUE(Registro_Clipro::es_borrable(QString()));
    EXPECT_EQ(condiciones_iva().size(), 7);
    // The add dialog offers one condition fewer than the full list, the one checked on the next
    // line.
    EXPECT_EQ(condiciones_iva_alta().size(), 6);
    EXPECT_FALSE(condiciones_iva_alta().contains(QStringLiteral("A - IVA NO ALCANZADO")));

    const QString noNumerico = QStringLiteral("El valor del descuento cliente no es un númerico.");
    const QString fueraDeRango = QStringLiteral("El valor del descuento cliente tiene que ser positivo y menor de 100.");
    // An empty message means accepted. Both ends, 0 and 100, pass. The decimal sign is the comma:
    // "100,5" is read as a number and is out of range, while "100.5" is not taken as a number at
    // all and gets the other message.
    const std::pair<const char*, QString> descuentos[] = {
        {"0", QString()}, {"100", QString()}, {"12,5", QString()}, {"100,5", fueraDeRango},
        {"-1", fueraDeRango}, {"100.5", noNumerico}, {"", noNumerico}, {"abc", noNumerico},
    };
    for (const auto& [texto, mensaje] : descuentos) EXPECT_EQ(comprobar_descuento_alta(QString::fromUtf8(texto)), mensaje) << texto;
    EXPECT_TRUE(comprobar_email(QString()).isEmpty());
    // The check is loose: an address without a dot passes, and so does an empty one; "ab.com"
    // fails for lack of an "@".
    EXPECT_TRUE(comprobar_email(QStringLiteral("a@b")).isEmpty());
    EXPECT_EQ(comprobar_email(QStringLiteral("ab.com")), QStringLiteral("El contenido del campo 'Email' no parece ser válido."));
}

}  // namespace
