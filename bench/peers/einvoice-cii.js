// The peer of the e-invoice benchmark: @e-invoice-eu/core writing CII XML from the header-complete
// EN 16931 invoice of bench/EInvoiceDocument.cpp, given in the library's own input form (UBL-shaped
// JSON). Started once; prints the milliseconds per invoice over the count given (default 1000),
// the generation calls alone, after a warm-up of 20 invoices.
const { InvoiceService } = require('@e-invoice-eu/core');

const quiet = { log() {}, warn() {}, error() {} };

function invoice() {
	const party = (name, street, zip, city, vat) => ({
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
	});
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
					'cbc:TaxAmount': '19.00',
					'cbc:TaxAmount@currencyID': 'EUR',
					'cac:TaxSubtotal': [
						{
							'cbc:TaxableAmount': '100.00',
							'cbc:TaxableAmount@currencyID': 'EUR',
							'cbc:TaxAmount': '19.00',
							'cbc:TaxAmount@currencyID': 'EUR',
							'cac:TaxCategory': { 'cbc:ID': 'S', 'cbc:Percent': '19', 'cac:TaxScheme': { 'cbc:ID': 'VAT' } },
						},
					],
				},
			],
			'cac:LegalMonetaryTotal': {
				'cbc:LineExtensionAmount': '100.00',
				'cbc:LineExtensionAmount@currencyID': 'EUR',
				'cbc:TaxExclusiveAmount': '100.00',
				'cbc:TaxExclusiveAmount@currencyID': 'EUR',
				'cbc:TaxInclusiveAmount': '119.00',
				'cbc:TaxInclusiveAmount@currencyID': 'EUR',
				'cbc:PayableAmount': '119.00',
				'cbc:PayableAmount@currencyID': 'EUR',
			},
			// The invoice's one line, as the program's side writes it: 200 rolls at 0.50.
			'cac:InvoiceLine': [
				{
					'cbc:ID': '1',
					'cbc:InvoicedQuantity': '200',
					'cbc:InvoicedQuantity@unitCode': 'H87',
					'cbc:LineExtensionAmount': '100.00',
					'cbc:LineExtensionAmount@currencyID': 'EUR',
					'cac:Item': {
						'cbc:Name': 'Brötchen',
						'cac:SellersItemIdentification': { 'cbc:ID': 'BR-7' },
						'cac:ClassifiedTaxCategory': { 'cbc:ID': 'S', 'cbc:Percent': '19', 'cac:TaxScheme': { 'cbc:ID': 'VAT' } },
					},
					'cac:Price': {
						'cbc:PriceAmount': '0.50',
						'cbc:PriceAmount@currencyID': 'EUR',
						'cbc:BaseQuantity': '1',
						'cbc:BaseQuantity@unitCode': 'H87',
					},
				},
			],
		},
	};
}

async function main() {
	const count = Number(process.argv[2] || 1000);
	const service = new InvoiceService(quiet);
	const options = { format: 'CII', lang: 'de-de' };
	const data = invoice();
	let xml = '';
	for (let i = 0; i < 20; ++i)
		xml = await service.generate(structuredClone(data), options);
	if (process.argv[3] === '--print') {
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
	if (typeof xml !== 'string' || !xml.includes('CrossIndustryInvoice'))
		throw new Error('no CII text');
	console.log((Number(spent) / 1e6 / count).toFixed(4));
}

main().catch((error) => {
	console.error(error && error.message ? error.message : error, error && error.errors ? JSON.stringify(error.errors).slice(0, 1500) : '');
	process.exit(1);
});
