INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1');
INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_ServiceType, Name, Sum) VALUES
  (1, 1, 1, 0, 'Зйомка', 100), (2, 1, 2, 0, 'Винос меж', 300), (3, 1, 3, 0, 'Документація', 50),
  (4, 1, 4, 0, 'Камеральні', 2.5), (5, 1, 5, 0, 'Погодження з суміжними землекористувачами та власниками', 25.5);
