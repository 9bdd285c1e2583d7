/*
 * Makes an RSA key and a certificate signed with that same key, all in memory, and hands both back
 * as text. The work is a chain in which the first failing step ends the call through fail, which
 * turns OpenSSL's queued error into a QDError. The OpenSSL objects sit in unique_ptr aliases, so
 * an early return frees them too. The caller's byte arrays are written only after the last step
 * has succeeded.
 */
#include "ServerCertificate.h"

#include "support/QDError.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

template<typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

bool fail(QDError *error, const char *what)
{
    // Takes the oldest queued error as the reason, then empties the queue so that a later failure
    // does not report a leftover. With nothing queued the message is just, for example, "serial
    // number failed".
    const unsigned long code = ERR_get_error();
    char reason[256] = "";
    if (code)
        ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    return QDError::fail(
        error, ServerCertificate::ErrorDomain, 1,
        QStringLiteral("%1 failed%2")
            .arg(QLatin1String(what), code ? QStringLiteral(": ") + QLatin1String(reason) : QString()));
}

QByteArray bioContents(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer; the QByteArray copies the bytes, so the result
    // outlives the BIO.
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(length));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate because it signs itself. The "hash" value is
    // computed from the subject's public key, so X509_set_pubkey must have run before.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it after
    // the others.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

bool ServerCertificate::generate(const QString &commonName, QByteArray *privateKeyPem,
                                 QByteArray *certificateText, QDError *error)
{
    Key key(EVP_RSA_gen(KeyBits));
    if (!key)
        return fail(error, "RSA key generation");

    Certificate certificate(X509_new());
    if (!certificate || X509_set_version(certificate.get(), X509_VERSION_3) != 1)
        return fail(error, "certificate creation");

    // A random positive 127-bit serial number.
    Number serial(BN_new());
    if (!serial || BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())))
        return fail(error, "serial number");

    if (!X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0)
        || !X509_time_adj_ex(X509_getm_notAfter(certificate.get()), ValidityDays, 0, nullptr))
        return fail(error, "validity");

    // This pointer leads into the certificate itself, so entries go straight in. The issuer is
    // copied from it, and therefore set after both entries.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    // OpenSSL refuses a common name of more than 64 characters, so a long one is cut instead of
    // failing the call.
    const QByteArray cn = commonName.left(64).toUtf8();
    if (X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>("Corvan"), -1, -1, 0)
            != 1
        || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(cn.constData()), int(cn.size()),
                                      -1, 0)
               != 1
        || X509_set_issuer_name(certificate.get(), name) != 1)
        return fail(error, "certificate name");

    if (X509_set_pubkey(certificate.get(), key.get()) != 1
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(certificate.get(), NID_subject_key_identifier, "hash"))
        return fail(error, "certificate extensions");

    // Signing comes after the last field is set, since the signature covers them all. X509_sign
    // returns the signature's length, so success is any positive number, not 1.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0)
        return fail(error, "certificate signature");

    // PKCS #1 ("BEGIN RSA PRIVATE KEY"), the form the server has always read.
    Bio keyBio(BIO_new(BIO_s_mem()));
    if (!keyBio
        || PEM_write_bio_PrivateKey_traditional(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                                nullptr)
               != 1)
        return fail(error, "writing the key");

    Bio certificateBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || X509_print(certificateBio.get(), certificate.get()) != 1
        || PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1)
        return fail(error, "writing the certificate");

    // Either output may be null when the caller does not want it.
    if (privateKeyPem)
        *privateKeyPem = bioContents(keyBio.get());
    if (certificateText)
        *certificateText = bioContents(certificateBio.get());
    return true;
}
