// The peer of the invoice-lines benchmark: @e-invoice-eu/core writing CII XML from the invoice of
// bench/EInvoiceLines.cpp, given in the library's own input form (UBL-shaped JSON): the header of
// bench/EInvoiceDocument.cpp and the number of lines given, each with identifier, product name and
// identifiers, net price and basis quantity, billed quantity, tax and line total. Started once;
// prints the milliseconds per invoice over the count of invoices given (default 100), the
// generation calls alone, after a warm-up of 5 invoices.
//   node einvoice-lines.js LINES [COUNT] [--print]
const { InvoiceService } = require('@e-invoice-eu/core');

const quiet = { log() {}, warn() {}, error() {} };

function party(name, street, zip, city, vat) {
	return {
		'cac:Party': {
			'cac:PostalAddress': {
				'cbc:StreetName': street,
				'cbc:CityName': city,
				'cbc:PostalZone': zip,
				'cac:Country': { 'cbc:IdentificationCode': 'DE' },
			},
			...(vat
				? { 'cac:PartyTaxScheme': [{ 'cbc:CompanyID': vat, 'cac:TaxScheme': { 'cbc:ID': 'VAT' } }] }
				: {}),
			'cac:PartyLegalEntity': { 'cbc:RegistrationName': name },
		},
	};
}

function line(n) {
	return {
		'cbc:ID': String(n),
		'cbc:InvoicedQuantity': '2',
		'cbc:InvoicedQuantity@unitCode': 'H87',
		'cbc:LineExtensionAmount': '1.00',
		'cbc:LineExtensionAmount@currencyID': 'EUR',
		'cac:Item': {
			'cbc:Name': 'Product ' + n,
			'cac:SellersItemIdentification': { 'cbc:ID': 'S-' + n },
			'cac:StandardItemIdentification': { 'cbc:ID': '4012345678901', 'cbc:ID@schemeID': '0160' },
			'cac:ClassifiedTaxCategory': { 'cbc:ID': 'S', 'cbc:Percent': '19', 'cac:TaxScheme': { 'cbc:ID': 'VAT' } },
		},
		'cac:Price': {
			'cbc:PriceAmount': '0.50',
			'cbc:PriceAmount@currencyID': 'EUR',
			'cbc:BaseQuantity': '1',
			'cbc:BaseQuantity@unitCode': 'H87',
		},
	};
}

function invoice(lines) {
	const total = (lines * 1.0).toFixed(2);
	const tax = (lines * 0.19).toFixed(2);
	const gross = (lines * 1.19).toFixed(2);
	return {
		'ubl:Invoice': {
			'cbc:CustomizationID': 'urn:cen.eu:en16931:2017',
			'cbc:ID': 'R-2024-17',
			'cbc:IssueDate': '2024-03-05',
			'cbc:DueDate': '2024-04-04',
			'cbc:InvoiceTypeCode': '380',
			'cbc:Note': ['A & B <x> "q" \'a\' @ ä €\nzweite Zeile'],
			'cbc:DocumentCurrencyCode': 'EUR',
			'cbc:BuyerReference': 'Leitweg 04011000-12345-03',
			'cac:AccountingSupplierParty': party('Bäckerei Müller GmbH', 'Hauptstraße 1', '10115', 'Berlin', 'DE123456789'),
			'cac:AccountingCustomerParty': party('Hotel Sonne KG', 'Seeweg 5', '20095', 'Hamburg'),
			'cac:Delivery': { 'cbc:ActualDeliveryDate': '2024-03-01' },
			'cac:PaymentMeans': [{ 'cbc:PaymentMeansCode': '10' }],
			'cac:TaxTotal': [
				{
					'cbc:TaxAmount': tax,
					'cbc:TaxAmount@currencyID': 'EUR',
					'cac:TaxSubtotal': [
						{
							'cbc:TaxableAmount': total,
							'cbc:TaxableAmount@currencyID': 'EUR',
							'cbc:TaxAmount': tax,
							'cbc:TaxAmount@currencyID': 'EUR',
							'cac:TaxCategory': { 'cbc:ID': 'S', 'cbc:Percent': '19', 'cac:TaxScheme': { 'cbc:ID': 'VAT' } },
						},
					],
				},
			],
			'cac:LegalMonetaryTotal': {
				'cbc:LineExtensionAmount': total,
				'cbc:LineExtensionAmount@currencyID': 'EUR',
				'cbc:TaxExclusiveAmount': total,
				'cbc:TaxExclusiveAmount@currencyID': 'EUR',
				'cbc:TaxInclusiveAmount': gross,
				'cbc:TaxInclusiveAmount@currencyID': 'EUR',
				'cbc:PayableAmount': gross,
				'cbc:PayableAmount@currencyID': 'EUR',
			},
			'cac:InvoiceLine': Array.from({ length: lines }, (_, i) => line(i + 1)),
		},
	};
}

async function main() {
	const lines = Number(process.argv[2] || 10);
	const count = Number(process.argv[3] || 100);
	const service = new InvoiceService(quiet);
	const options = { format: 'CII', lang: 'de-de' };
	const data = invoice(lines);
	let xml = '';
	for (let i = 0; i < 5; ++i)
		xml = await service.generate(structuredClone(data), options);
	if (process.argv[4] === '--print') {
		process.stdout.write(xml);
		return;
	}
	let spent = 0n;
	for (let i = 0; i < count; ++i) {
		const copy = structuredClone(data);
		const start = process.hrtime.bigint();
		xml = await service.generate(copy, options);
		spent += process.hrtime.bigint() - start;
	}
	if (typeof xml !== 'string' || (xml.match(/IncludedSupplyChainTradeLineItem>/g) || []).length !== 2 * lines)
		throw new Error('no CII text with ' + lines + ' lines');
	console.log((Number(spent) / 1e6 / count).toFixed(4));
}

main().catch((error) => {
	console.error(error && error.message ? error.message : error, error && error.errors ? JSON.stringify(error.errors).slice(0, 1500) : '');
	process.exit(1);
});
